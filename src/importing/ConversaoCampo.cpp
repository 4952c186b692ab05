#include "importing/ConversaoCampo.h"

#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "platform/Numeros.h"

#include <cmath>

std::optional<double> textoParaDecimal(QStringView texto)
{
    const QStringView t = texto.trimmed();
    qsizetype i = 0;
    const auto digitos = [&] {
        const qsizetype inicio = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - inicio;
    };
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digitos();
    if (i < t.size() && t[i] == u'.') {
        ++i;
        mantissa += digitos();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digitos() == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    bool ok = false;
    const double valor = t.toString().toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor == 0 ? 0.0 : valor;  // "-0" is plain 0
}

QVariant converteCampo(const QString& texto, const TCampo& campo)
{
    switch (campo.conversao) {
    case TConversao::Texto:
        return texto;
    case TConversao::InteiroSenao:
        return textoParaInteiro(texto).value_or(campo.padrao);
    case TConversao::InteiroObrigatorio:
        if (const auto n = textoParaInteiro(texto))
            return *n;
        throw Erro(QStringLiteral("%1: \"%2\" não é um número inteiro").arg(QLatin1String(campo.coluna), texto));
    case TConversao::DecimalSePresente:
        if (texto.isEmpty())
            return 0.0;
        [[fallthrough]];
    case TConversao::DecimalObrigatorio:
        if (const auto d = textoParaDecimal(texto))
            return *d;
        throw Erro(QStringLiteral("%1: \"%2\" não é um número decimal").arg(QLatin1String(campo.coluna), texto));
    case TConversao::InteiroComoDecimal:
        return static_cast<double>(textoParaInteiro(texto).value_or(0));
    }
    return {};
}

TLayout::TLayout(const TDescritor& classe, std::vector<TCampo> campos) : m_campos(std::move(campos))
{
    for (const TCampo& campo : m_campos) {
        const QString coluna = QString::fromLatin1(campo.coluna);
        const TPropriedade* achada = nullptr;
        for (const TPropriedade& p : classe.Propriedades) {
            const QString nome = p.id() ? p.id()->NameField : (p.coluna() ? p.coluna()->Name : QString());
            if (nome == coluna) {
                achada = &p;
                break;
            }
        }
        if (!achada)
            throw Erro(QStringLiteral("A classe %1 não tem a coluna %2").arg(classe.NomeClasse, coluna));
        m_propriedades.push_back(achada);
    }
}

void TLayout::preenche(TVO& objeto, QString& tupla, std::size_t primeiro) const
{
    static const QString barra = QStringLiteral("|");
    for (std::size_t i = primeiro; i < m_campos.size(); ++i) {
        const QString texto = ExtraiCampo(barra, tupla);
        m_propriedades[i]->Escreve(objeto, converteCampo(texto, m_campos[i]));
    }
}
