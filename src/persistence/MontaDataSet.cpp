// Builds an in-memory table from the mapping descriptor of a value-object class.
#include "persistence/Biblioteca.h"

#include "persistence/ClientDataSet.h"
#include "persistence/VO.h"
#include "platform/Erro.h"

#include <optional>

namespace {

constexpr int kLarguraTextoSemTamanho = 50;

/// The field kind a property gives, or nullopt when it gives none.
std::optional<TFieldType> tipoDoCampo(const TPropriedade& propriedade)
{
    switch (propriedade.Tipo) {
    case TTipoValor::Texto:
        return ftString;
    case TTipoValor::Flutuante:
        if (propriedade.NomeTipo.compare(QLatin1String("tdatetime"), Qt::CaseInsensitive) == 0)
            return ftDateTime;
        return ftFloat;
    case TTipoValor::Inteiro:
    case TTipoValor::Inteiro64:
        return ftInteger;
    case TTipoValor::Enumeracao:
        return ftBoolean;
    case TTipoValor::Outro:
        break;
    }
    return std::nullopt;
}

}  // namespace

int TamanhoColuna(const TColumn& coluna)
{
    return coluna.Length > 0 ? coluna.Length : kLarguraTextoSemTamanho;
}

void MontaDataSetDoVO(TClientDataSet& tabela, const TDescritor& classe)
{
    tabela.Close();
    tabela.FieldDefs.Clear();
    tabela.IndexDefs.Clear();
    tabela.setIndexName(QString());

    tabela.FieldDefs.Add(QStringLiteral("ID"), ftInteger);
    for (const TPropriedade& propriedade : classe.Propriedades) {
        const std::optional<TFieldType> tipo = tipoDoCampo(propriedade);
        for (const TAtributo& atributo : propriedade.Atributos) {
            const auto* coluna = std::get_if<TColumn>(&atributo);
            if (!coluna || !tipo)
                continue;
            tabela.FieldDefs.Add(coluna->Name, *tipo, *tipo == ftString ? TamanhoColuna(*coluna) : 0);
        }
    }
    tabela.CreateDataSet();

    // A formatter belongs to the field of the last column or key met before it, which may be
    // on an earlier property.
    QString ultimoCampo;
    for (const TPropriedade& propriedade : classe.Propriedades) {
        for (const TAtributo& atributo : propriedade.Atributos) {
            if (const auto* coluna = std::get_if<TColumn>(&atributo)) {
                ultimoCampo = coluna->Name;
            } else if (const auto* id = std::get_if<TId>(&atributo)) {
                ultimoCampo = id->NameField;
            } else if (const auto* formato = std::get_if<TFormatter>(&atributo)) {
                if (ultimoCampo.isEmpty())
                    throw Erro(QStringLiteral("%1.%2: formatação sem campo antes dela")
                                   .arg(classe.NomeClasse, propriedade.Nome));
                TField& campo = tabela.FieldByName(ultimoCampo);
                switch (propriedade.Tipo) {
                case TTipoValor::Inteiro:
                case TTipoValor::Inteiro64:
                case TTipoValor::Flutuante:
                    campo.DisplayFormat = formato->Formatter;
                    break;
                case TTipoValor::Texto:
                    campo.EditMask = formato->Formatter;
                    break;
                case TTipoValor::Enumeracao:
                case TTipoValor::Outro:
                    break;
                }
                campo.Alignment = formato->Alignment;
            }
        }
    }
}
