// The fields of the in-memory table: the value of the current row and its conversions.
#include "persistence/ClientDataSet.h"

#include "persistence/ValorTexto.h"
#include "platform/Erro.h"
#include "platform/Numeros.h"

#include <QTime>

#include <cmath>
#include <cstdint>

namespace {

QString nomeDoTipo(TFieldType tipo)
{
    switch (tipo) {
    case ftString:
        return QStringLiteral("texto");
    case ftInteger:
        return QStringLiteral("inteiro");
    case ftFloat:
        return QStringLiteral("número");
    case ftDateTime:
        return QStringLiteral("data e hora");
    case ftBoolean:
        return QStringLiteral("lógico");
    }
    return {};
}

bool ehInteiro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool ehFlutuante(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

std::optional<int> paraInteiro(const QVariant& v)
{
    if (v.typeId() == QMetaType::ULongLong) {
        const qulonglong n = v.toULongLong();
        return n <= INT32_MAX ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (ehInteiro(v)) {
        const qlonglong n = v.toLongLong();
        return n >= INT32_MIN && n <= INT32_MAX ? std::optional<int>(static_cast<int>(n)) : std::nullopt;
    }
    if (ehFlutuante(v)) {
        const double d = std::round(v.toDouble());
        if (std::isfinite(d) && d >= INT32_MIN && d <= INT32_MAX)
            return static_cast<int>(d);
        return std::nullopt;
    }
    if (v.typeId() == QMetaType::QString)
        return textoParaInteiro(v.toString());
    return std::nullopt;
}

std::optional<double> paraFlutuante(const QVariant& v)
{
    if (ehInteiro(v) || ehFlutuante(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);  // '.' as separator, blanks around allowed
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<QDateTime> paraDataHora(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QString) {
        const QString texto = v.toString().trimmed();
        for (const char* formato : {"d/M/yyyy H:mm:ss", "d/M/yyyy H:mm", "d/M/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(texto, QLatin1String(formato));
            if (dt.isValid())
                return dt;
        }
    }
    return std::nullopt;
}

std::optional<bool> paraLogico(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString texto = v.toString();
        if (texto.isEmpty())
            return std::nullopt;
        const QChar c = texto.at(0).toUpper();
        if (c == u'T' || c == u'Y')
            return true;
        if (c == u'F' || c == u'N')
            return false;
    }
    return std::nullopt;
}

}  // namespace

TField::TField(TClientDataSet& tabela, TFieldDef def, int indice)
    : m_tabela(tabela), m_def(std::move(def)), m_indice(indice)
{
    if (m_def.DataType == ftInteger || m_def.DataType == ftFloat)
        Alignment = taRightJustify;
}

void TField::naoConverte(const QString& como) const
{
    throw Erro(QStringLiteral("O valor do campo \"%1\" (%2) não pode ser tratado como %3")
                   .arg(m_def.Name, nomeDoTipo(m_def.DataType), como));
}

QVariant TField::converte(const QVariant& valor) const
{
    const auto falha = [&]() -> QVariant {
        throw Erro(QStringLiteral("\"%1\" não é um valor válido para o campo \"%2\" (%3)")
                       .arg(TextoDoValor(valor), m_def.Name, nomeDoTipo(m_def.DataType)));
    };
    switch (m_def.DataType) {
    case ftString: {
        const QString texto = TextoDoValor(valor);
        return m_def.Size > 0 ? texto.left(m_def.Size) : texto;
    }
    case ftInteger:
        if (const std::optional<int> n = paraInteiro(valor))
            return *n;
        return falha();
    case ftFloat:
        if (const std::optional<double> d = paraFlutuante(valor))
            return *d;
        return falha();
    case ftDateTime:
        if (const std::optional<QDateTime> dt = paraDataHora(valor))
            return *dt;
        return falha();
    case ftBoolean:
        if (const std::optional<bool> b = paraLogico(valor))
            return *b;
        return falha();
    }
    return falha();
}

bool TField::IsNull() const
{
    return m_tabela.valorAtual(m_indice).isNull();
}

void TField::Clear()
{
    m_tabela.escreveAtual(m_indice, QVariant());
}

QVariant TField::Value() const
{
    return m_tabela.valorAtual(m_indice);
}

void TField::setValue(const QVariant& valor)
{
    const bool vazio = !valor.isValid() || valor.isNull() ||
                       (m_def.DataType != ftString && valor.typeId() == QMetaType::QString && valor.toString().isEmpty());
    m_tabela.escreveAtual(m_indice, vazio ? QVariant() : converte(valor));
}

QString TField::AsString() const
{
    return TextoDoValor(Value());
}

void TField::setAsString(const QString& valor)
{
    setValue(valor);
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (m_def.DataType == ftDateTime || m_def.DataType == ftBoolean)
        naoConverte(QStringLiteral("inteiro"));
    if (const std::optional<int> n = paraInteiro(v))
        return *n;
    naoConverte(QStringLiteral("inteiro"));
}

void TField::setAsInteger(int valor)
{
    setValue(valor);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (m_def.DataType == ftDateTime || m_def.DataType == ftBoolean)
        naoConverte(QStringLiteral("número"));
    if (const std::optional<double> d = paraFlutuante(v))
        return *d;
    naoConverte(QStringLiteral("número"));
}

void TField::setAsFloat(double valor)
{
    setValue(valor);
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (v.isNull())
        return {};
    if (m_def.DataType == ftDateTime || m_def.DataType == ftString) {
        if (const std::optional<QDateTime> dt = paraDataHora(v))
            return *dt;
    }
    naoConverte(QStringLiteral("data e hora"));
}

void TField::setAsDateTime(const QDateTime& valor)
{
    setValue(valor);
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (v.isNull())
        return false;
    if (m_def.DataType == ftBoolean || m_def.DataType == ftString) {
        if (const std::optional<bool> b = paraLogico(v))
            return *b;
    }
    naoConverte(QStringLiteral("lógico"));
}

void TField::setAsBoolean(bool valor)
{
    setValue(valor);
}
