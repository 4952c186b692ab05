#pragma once

#include "persistence/Atributos.h"

#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class TVO;

/// Value kind of a property, as the mapper and the in-memory table builder see it.
enum class TTipoValor { Inteiro, Inteiro64, Flutuante, Texto, Enumeracao, Outro };

/// A property of a value object: name, kind, attributes in declaration order, and access to
/// its value on an instance.
struct TPropriedade {
    QString Nome;                       ///< CamelCase property name ("RazaoSocial")
    TTipoValor Tipo = TTipoValor::Outro;
    QString NomeTipo;                   ///< the type's name ("Integer", "Double", "string")
    std::vector<TAtributo> Atributos;
    QVariant (*Le)(const TVO&) = nullptr;
    void (*Escreve)(TVO&, const QVariant&) = nullptr;

    /// The property's `TColumn`, or nullptr.
    const TColumn* coluna() const;
    /// The property's `TId`, or nullptr.
    const TId* id() const;
};

/// What the mapper and `MontaDataSetDoVO` know of a value-object class at run time.
struct TDescritor {
    QString NomeClasse;                  ///< "TPessoaVO"
    QString Unidade;                     ///< "PessoaVO"
    std::vector<TAtributoClasse> AtributosClasse;
    std::vector<TPropriedade> Propriedades;  ///< in declaration order
    std::unique_ptr<TVO> (*Cria)() = nullptr;

    /// The class's `TTable`, or nullptr.
    const TTable* tabela() const;
    /// The property that carries `TId`, or nullptr (`TVersaoBancoVO`).
    const TPropriedade* chave() const;
    /// The property named `nome`, or nullptr.
    const TPropriedade* propriedade(const QString& nome) const;
};

/// The value text of a property on an object: integers in decimal, floating point in the
/// general format with '.' (see `TextoDoNumero`), text unchanged.
QString TextoDaPropriedade(const TPropriedade& propriedade, const TVO& objeto);

/// Base of the value objects. Each class is declared with `QB_DECLARA_VO` / `QB_DEFINE_VO`
/// from one column list, which yields its fields (F + column), its CamelCase properties and
/// its descriptor.
class TVO {
public:
    TVO() = default;
    virtual ~TVO() = default;
    TVO(const TVO&) = default;
    TVO& operator=(const TVO&) = default;

    virtual const TDescritor& Descritor() const = 0;

    /// A new object of the same class with every property copied; nullptr for a missing one.
    static std::unique_ptr<TVO> Clone(const TVO* objeto);
    std::unique_ptr<TVO> Clone() const { return Clone(this); }
    /// A plain clone: the value objects carry no relationship properties to clear.
    std::unique_ptr<TVO> MainObject() const { return Clone(this); }

    /// {"type": "<Unidade>.<Classe>", "id": 1, "fields": {"F<COLUMN>": value, ...}}
    virtual QJsonValue ToJSON() const;
    /// The compact text of `ToJSON`; empty for a missing object.
    static QString ToJSONString(const TVO* objeto);
    QString ToJSONString() const { return ToJSONString(this); }
};

// ---- Declaration of a value object from its column list -------------------------------------
//
// A column list is a macro taking a macro P, with one entry per property in declaration order:
//     P(type, FIELD, Property, (attributes...))
// type is int, double or QString; the field is F##FIELD; the attributes, in declaration order,
// are TId / TGeneratedValue / TColumn / TFormatter expressions. QB_COLUNA writes the standard
// column attribute (constructor 3 with ldGrid).

#define QB_COLUNA(COLUNA, CAPTION, TAMANHO) TColumn(QStringLiteral(#COLUNA), QStringLiteral(CAPTION), ldGrid, TAMANHO)
#define QB_CHAVE_ID TId(QStringLiteral("ID")), TGeneratedValue(QStringLiteral("AUTO"))

#define QB_VO_DESEMBRULHA(...) __VA_ARGS__
#define QB_VO_CAMPO(TIPO, CAMPO, PROP, ATRIBUTOS) TIPO F##CAMPO{};
#define QB_VO_ACESSO(TIPO, CAMPO, PROP, ATRIBUTOS)                 \
    const TIPO& PROP() const { return F##CAMPO; }                  \
    void set##PROP(const TIPO& valor) { F##CAMPO = valor; }

/// In the header: the class with its fields and properties.
#define QB_DECLARA_VO(CLASSE, COLUNAS)                                     \
    class CLASSE : public TVO {                                            \
    public:                                                                \
        COLUNAS(QB_VO_ACESSO)                                              \
        static const TDescritor& descritor();                              \
        const TDescritor& Descritor() const override { return descritor(); } \
                                                                           \
    private:                                                               \
        COLUNAS(QB_VO_CAMPO)                                               \
    };

#define QB_VO_PROPRIEDADE(TIPO, CAMPO, PROP, ATRIBUTOS)                                          \
    qbvo::propriedade<TIPO>(QStringLiteral(#PROP), std::vector<TAtributo>{QB_VO_DESEMBRULHA ATRIBUTOS}, \
                            [](const TVO& o) { return QVariant::fromValue(static_cast<const Classe&>(o).F##CAMPO); }, \
                            [](TVO& o, const QVariant& v) { static_cast<Classe&>(o).F##CAMPO = v.value<TIPO>(); }),

/// In the source file: the descriptor, with the table and the unit named.
#define QB_DEFINE_VO(CLASSE, UNIDADE, TABELA, COLUNAS)                                           \
    const TDescritor& CLASSE::descritor()                                                         \
    {                                                                                             \
        using Classe = CLASSE;                                                                    \
        static const TDescritor d{QStringLiteral(#CLASSE), QStringLiteral(#UNIDADE),              \
                                  {TEntity{}, TTable(QStringLiteral(TABELA))},                    \
                                  {COLUNAS(QB_VO_PROPRIEDADE)},                                   \
                                  []() -> std::unique_ptr<TVO> { return std::make_unique<Classe>(); }}; \
        return d;                                                                                 \
    }

namespace qbvo {

template <typename T> struct Tipo;
template <> struct Tipo<int> {
    static constexpr TTipoValor valor = TTipoValor::Inteiro;
    static QString nome() { return QStringLiteral("Integer"); }
};
template <> struct Tipo<double> {
    static constexpr TTipoValor valor = TTipoValor::Flutuante;
    static QString nome() { return QStringLiteral("Double"); }
};
template <> struct Tipo<QString> {
    static constexpr TTipoValor valor = TTipoValor::Texto;
    static QString nome() { return QStringLiteral("string"); }
};

template <typename T>
TPropriedade propriedade(const QString& nome, std::vector<TAtributo> atributos, QVariant (*le)(const TVO&),
                         void (*escreve)(TVO&, const QVariant&))
{
    return TPropriedade{nome, Tipo<T>::valor, Tipo<T>::nome(), std::move(atributos), le, escreve};
}

}  // namespace qbvo
