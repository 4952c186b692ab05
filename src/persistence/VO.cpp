#include "persistence/VO.h"

#include "persistence/ValorTexto.h"

#include <QJsonDocument>
#include <QJsonObject>

const TColumn* TPropriedade::coluna() const
{
    for (const TAtributo& atributo : Atributos) {
        if (const auto* c = std::get_if<TColumn>(&atributo))
            return c;
    }
    return nullptr;
}

const TId* TPropriedade::id() const
{
    for (const TAtributo& atributo : Atributos) {
        if (const auto* i = std::get_if<TId>(&atributo))
            return i;
    }
    return nullptr;
}

const TTable* TDescritor::tabela() const
{
    for (const TAtributoClasse& atributo : AtributosClasse) {
        if (const auto* t = std::get_if<TTable>(&atributo))
            return t;
    }
    return nullptr;
}

const TPropriedade* TDescritor::chave() const
{
    for (const TPropriedade& p : Propriedades) {
        if (p.id())
            return &p;
    }
    return nullptr;
}

const TPropriedade* TDescritor::propriedade(const QString& nome) const
{
    for (const TPropriedade& p : Propriedades) {
        if (p.Nome == nome)
            return &p;
    }
    return nullptr;
}

QString TextoDaPropriedade(const TPropriedade& propriedade, const TVO& objeto)
{
    const QVariant valor = propriedade.Le(objeto);
    switch (propriedade.Tipo) {
    case TTipoValor::Inteiro:
    case TTipoValor::Inteiro64:
        return QString::number(valor.toLongLong());
    case TTipoValor::Flutuante:
        return TextoDoNumero(valor.toDouble());
    default:
        return TextoDoValor(valor);
    }
}

std::unique_ptr<TVO> TVO::Clone(const TVO* objeto)
{
    if (!objeto)
        return nullptr;
    const TDescritor& descritor = objeto->Descritor();
    std::unique_ptr<TVO> copia = descritor.Cria();
    for (const TPropriedade& p : descritor.Propriedades)
        p.Escreve(*copia, p.Le(*objeto));
    return copia;
}

QJsonValue TVO::ToJSON() const
{
    const TDescritor& descritor = Descritor();
    QJsonObject campos;
    for (const TPropriedade& p : descritor.Propriedades) {
        const QString nomeCampo = QStringLiteral("F") +
                                  (p.id() ? p.id()->NameField : (p.coluna() ? p.coluna()->Name : p.Nome));
        campos.insert(nomeCampo, QJsonValue::fromVariant(p.Le(*this)));
    }
    QJsonObject raiz;
    raiz.insert(QStringLiteral("type"), descritor.Unidade + u'.' + descritor.NomeClasse);
    raiz.insert(QStringLiteral("id"), 1);
    raiz.insert(QStringLiteral("fields"), campos);
    return raiz;
}

QString TVO::ToJSONString(const TVO* objeto)
{
    if (!objeto)
        return {};
    return QString::fromUtf8(QJsonDocument(objeto->ToJSON().toObject()).toJson(QJsonDocument::Compact));
}
