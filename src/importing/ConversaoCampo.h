#pragma once

#include "persistence/VO.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

/// How an interchange field becomes a value. Only '.' is a decimal separator, whatever the
/// machine's locale.
enum class TConversao {
    Texto,               ///< the characters, unchanged (may be empty)
    InteiroSenao,        ///< a whole number; the default when empty or not a whole number
    InteiroObrigatorio,  ///< a whole number; anything else fails the record
    DecimalObrigatorio,  ///< a finite decimal number; empty or malformed fails the record
    DecimalSePresente,   ///< as above when not empty; empty gives 0
    InteiroComoDecimal,  ///< a whole number (0 otherwise, so "2.5" gives 0) kept as a decimal
};

/// One field of a record layout: the column that receives it and its conversion.
struct TCampo {
    const char* coluna;
    TConversao conversao = TConversao::Texto;
    int padrao = 0;  ///< the default of InteiroSenao
};

/// A decimal number as the interchange files write it: optional sign, digits with an optional
/// '.' and fraction, an optional exponent, blanks around allowed. A comma, a thousands
/// separator, hexadecimal, "NaN", "Inf" and anything out of the double range are not numbers.
std::optional<double> textoParaDecimal(QStringView texto);

/// The value of a field by its conversion; raises `Erro` when a required one fails.
QVariant converteCampo(const QString& texto, const TCampo& campo);

/// A record layout bound to a value-object class: each field resolved once to the property
/// whose column (or key column) it names.
class TLayout {
public:
    /// Raises `Erro` when a field names no column of the class.
    TLayout(const TDescritor& classe, std::vector<TCampo> campos);

    /// Takes the fields one by one off the front of `tupla` (the rest of the line after its
    /// tag) and writes them into `objeto`. A missing field reads as empty. Raises `Erro` when
    /// a field fails its conversion.
    /// From `primeiro` on: the fields before it were taken off by the caller.
    void preenche(TVO& objeto, QString& tupla, std::size_t primeiro = 0) const;

    const std::vector<TCampo>& campos() const { return m_campos; }

private:
    std::vector<TCampo> m_campos;
    std::vector<const TPropriedade*> m_propriedades;
};
