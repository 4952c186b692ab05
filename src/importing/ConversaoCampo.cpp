#include "importing/ConversaoCampo.h"

#include "persistence/Biblioteca.h"
#include "platform/Erro.h"
#include "platform/NomeExibido.h"
#include "platform/Numeros.h"

#include <charconv>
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
    bool expoente = false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        expoente = true;
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digitos() == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    // The common field ("12.50"): short and without exponent, so neither beyond the double
    // range nor too small to tell from zero. Read from the ASCII characters checked above,
    // correctly rounded like the general path below, without building a text.
    constexpr qsizetype kCurto = 24;
    if (!expoente && t.size() <= kCurto) {
        char ascii[kCurto];
        for (qsizetype k = 0; k < t.size(); ++k)
            ascii[k] = static_cast<char>(t[k].unicode());
        const char* inicio = ascii[0] == '+' ? ascii + 1 : ascii;
        const char* fim = ascii + t.size();
        double valor = 0;
        const auto [lido, erro] = std::from_chars(inicio, fim, valor);
        if (erro == std::errc() && lido == fim)
            return valor == 0 ? 0.0 : valor;  // "-0" is plain 0
    }
    bool ok = false;
    const double valor = t.toString().toDouble(&ok);
    if (!ok || !std::isfinite(valor))
        return std::nullopt;
    return valor == 0 ? 0.0 : valor;  // "-0" is plain 0
}

namespace {

/// A refused value as its reason shows it (the window, the program log): control characters
/// escaped, and a long one cut, so that the field's name and the reason stay readable.
QString valorRecusado(QStringView texto)
{
    constexpr qsizetype kMaximo = 40;
    QString valor = nomeParaExibir(texto.left(kMaximo).toString());
    if (texto.size() > kMaximo)
        valor += QChar(0x2026);
    return valor;
}

/// The conversion on the field's characters where they lie in the line: a number needs no
/// text of its own, only a text field (or an error message) makes one.
QVariant converte(QStringView texto, const TCampo& campo)
{
    switch (campo.conversao) {
    case TConversao::Texto:
        return texto.isEmpty() ? QString() : texto.toString();  // an empty field is a null text, as split off
    case TConversao::InteiroSenao:
        return textoParaInteiro(texto).value_or(campo.padrao);
    case TConversao::InteiroObrigatorio:
        if (const auto n = textoParaInteiro(texto))
            return *n;
        throw Erro(QStringLiteral("%1 \"%2\" não é um número inteiro").arg(QLatin1String(campo.coluna), valorRecusado(texto)));
    case TConversao::DecimalSePresente:
        if (texto.isEmpty())
            return 0.0;
        [[fallthrough]];
    case TConversao::DecimalObrigatorio:
        if (const auto d = textoParaDecimal(texto))
            return *d;
        throw Erro(QStringLiteral("%1 \"%2\" não é um número decimal").arg(QLatin1String(campo.coluna), valorRecusado(texto)));
    case TConversao::InteiroComoDecimal:
        return static_cast<double>(textoParaInteiro(texto).value_or(0));
    }
    return {};
}

}  // namespace

QVariant converteCampo(const QString& texto, const TCampo& campo)
{
    // A text field shares the caller's text instead of copying it.
    if (campo.conversao == TConversao::Texto)
        return texto;
    return converte(texto, campo);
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
    // Field by field as `ExtraiCampo` takes them (the text before the next "|"; none left: the
    // field reads empty and the line stays), read where they lie; the line loses what was read
    // once, when the record is done or a field fails, instead of being shifted per field.
    qsizetype lido = 0;
    struct Consome {
        QString& tupla;
        const qsizetype& lido;
        ~Consome() { tupla.remove(0, lido); }
    } consome{tupla, lido};
    for (std::size_t i = primeiro; i < m_campos.size(); ++i) {
        QStringView texto;
        const qsizetype barra = tupla.indexOf(u'|', lido);
        if (barra >= 0) {
            texto = QStringView(tupla).sliced(lido, barra - lido);
            lido = barra + 1;
        }
        m_propriedades[i]->Escreve(objeto, converte(texto, m_campos[i]));
    }
}
