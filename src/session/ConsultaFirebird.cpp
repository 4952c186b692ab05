#include "session/ConsultaFirebird.h"

#include "session/TransacaoFirebird.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>

#include <ibase.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

/// An XSQLDA with a buffer and a null indicator per column, as the client describes them.
struct ConsultaFirebird::Area {
    XSQLDA* da = nullptr;

    explicit Area(int colunas) { aloca(colunas); }
    ~Area() { libera(); }
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    void aloca(int colunas)
    {
        libera();
        const int n = colunas < 1 ? 1 : colunas;
        da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        if (!da)
            throw std::bad_alloc();
        da->version = SQLDA_VERSION1;
        da->sqln = static_cast<ISC_SHORT>(n);
    }

    void criaBuffers()
    {
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            const int tipo = v.sqltype & ~1;
            std::size_t tamanho = static_cast<std::size_t>(v.sqllen);
            if (tipo == SQL_VARYING)
                tamanho += sizeof(short);
            else if (tipo == SQL_ARRAY)
                tamanho = sizeof(ISC_QUAD);
            v.sqldata = static_cast<ISC_SCHAR*>(std::calloc(1, tamanho ? tamanho : 1));
            v.sqlind = (v.sqltype & 1) ? static_cast<ISC_SHORT*>(std::calloc(1, sizeof(ISC_SHORT))) : nullptr;
        }
    }

    void libera()
    {
        if (!da)
            return;
        for (int i = 0; i < da->sqld && i < da->sqln; ++i) {
            std::free(da->sqlvar[i].sqldata);
            std::free(da->sqlvar[i].sqlind);
        }
        std::free(da);
        da = nullptr;
    }
};

namespace {

// Firebird counts days from 1858-11-17 (the modified Julian day 0).
constexpr qint64 kDiaZero = 2400001;

QMetaType::Type tipoQt(const XSQLVAR& v)
{
    const bool escala = v.sqlscale < 0;
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType::QString;
    case SQL_LONG:
    case SQL_SHORT:
        return escala ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return escala ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_ARRAY:
        return QMetaType::QVariantList;
    case SQL_BLOB:
        return QMetaType::QByteArray;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

/// A scaled number the way Qt's driver gives it under the query's precision policy.
QVariant comPolitica(double valor, QSql::NumericalPrecisionPolicy politica)
{
    switch (politica) {
    case QSql::LowPrecisionInt32:
        return QVariant(static_cast<qint32>(valor));
    case QSql::LowPrecisionInt64:
        return QVariant(static_cast<qint64>(valor));
    case QSql::HighPrecision:
        return QVariant(valor).toString();
    case QSql::LowPrecisionDouble:
        break;
    }
    return QVariant(valor);
}

template <typename T>
void escreveComEscala(const QVariant& valor, int escala, char* destino)
{
    T numero;
    if (escala < 0)
        numero = static_cast<T>(std::floor(0.5 + valor.toDouble() * std::pow(10.0, -escala)));
    else
        numero = valor.value<T>();
    std::memcpy(destino, &numero, sizeof numero);
}

void escreveTexto(char* destino, const QString& texto, int tamanho, bool variavel)
{
    QByteArray bytes = texto.toUtf8();
    if (variavel) {
        const short n = static_cast<short>(bytes.size() < tamanho ? bytes.size() : tamanho);
        std::memcpy(destino, &n, sizeof n);
        std::memcpy(destino + sizeof n, bytes.constData(), static_cast<std::size_t>(n));
    } else {
        bytes = bytes.leftJustified(tamanho, ' ', true);
        std::memcpy(destino, bytes.constData(), static_cast<std::size_t>(tamanho));
    }
}

ISC_TIME paraHora(const QTime& hora)
{
    return static_cast<ISC_TIME>(hora.msecsSinceStartOfDay() * 10);
}

ISC_DATE paraData(const QDate& data)
{
    // No date (a null bound to a column that takes none) is day 0, as Qt's driver sends it.
    return data.isValid() ? static_cast<ISC_DATE>(data.toJulianDay() - kDiaZero) : 0;
}

QDate deData(ISC_DATE dias)
{
    return QDate::fromJulianDay(kDiaZero + dias);
}

QTime deHora(ISC_TIME decimos)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(decimos / 10));
}

constexpr int kPedacoBlob = SHRT_MAX / 2;

}  // namespace

ConsultaFirebird::ConsultaFirebird(const QSqlDriver* driver, TransacaoFirebird* transacao)
    : QSqlResult(driver), m_transacao(transacao)
{
}

ConsultaFirebird::~ConsultaFirebird()
{
    libera();
}

bool ConsultaFirebird::falhou(const char* texto, QSqlError::ErrorType tipo)
{
    QSqlError erro = erroFirebird("QIBaseResult", texto, m_status, tipo);
    if (!erro.isValid())
        return false;
    setLastError(erro);
    return true;
}

void ConsultaFirebird::libera()
{
    if (m_stmt != 0) {
        ISC_STATUS_ARRAY status{};
        isc_dsql_free_statement(status, &m_stmt, DSQL_drop);
        m_stmt = 0;
    }
    m_entrada.reset();
    m_saida.reset();
    m_tipo = -1;
    m_cursorAberto = false;
    m_linhaUnica = false;
    m_registro.clear();
    m_linha.clear();
}

bool ConsultaFirebird::prepare(const QString& sql)
{
    libera();
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    if (!m_transacao || !m_transacao->ativa()) {
        setLastError(QSqlError(QCoreApplication::translate("QIBaseResult", "Could not prepare statement"),
                               QStringLiteral("no transaction is active"), QSqlError::StatementError));
        return false;
    }
    isc_dsql_allocate_statement(m_status, m_transacao->anexo(), &m_stmt);
    if (falhou("Could not allocate statement"))
        return false;
    m_saida = std::make_unique<Area>(1);
    const QByteArray texto = sql.toUtf8();
    isc_dsql_prepare(m_status, m_transacao->transacao(), &m_stmt, 0, texto.constData(), SQL_DIALECT_V6, m_saida->da);
    if (falhou("Could not prepare statement"))
        return false;

    m_entrada = std::make_unique<Area>(1);
    isc_dsql_describe_bind(m_status, &m_stmt, SQL_DIALECT_V6, m_entrada->da);
    if (falhou("Could not describe input statement"))
        return false;
    if (m_entrada->da->sqld > m_entrada->da->sqln) {
        m_entrada->aloca(m_entrada->da->sqld);
        isc_dsql_describe_bind(m_status, &m_stmt, SQL_DIALECT_V6, m_entrada->da);
        if (falhou("Could not describe input statement"))
            return false;
    }
    m_entrada->criaBuffers();
    if (m_saida->da->sqld > m_saida->da->sqln) {
        m_saida->aloca(m_saida->da->sqld);
        isc_dsql_describe(m_status, &m_stmt, SQL_DIALECT_V6, m_saida->da);
        if (falhou("Could not describe statement"))
            return false;
    }
    m_saida->criaBuffers();

    const char pedido = isc_info_sql_stmt_type;
    char resposta[16]{};
    isc_dsql_sql_info(m_status, &m_stmt, 1, &pedido, sizeof resposta, resposta);
    if (falhou("Could not get query info"))
        return false;
    const short tamanho = static_cast<short>(isc_vax_integer(&resposta[1], 2));
    m_tipo = static_cast<int>(isc_vax_integer(&resposta[3], tamanho));
    setSelect(m_tipo == isc_info_sql_stmt_select || m_tipo == isc_info_sql_stmt_exec_procedure);
    if (!isSelect() || m_saida->da->sqld == 0)
        m_saida.reset();
    if (m_saida) {
        for (int i = 0; i < m_saida->da->sqld; ++i) {
            const XSQLVAR& v = m_saida->da->sqlvar[i];
            QSqlField campo(QString::fromUtf8(v.aliasname, v.aliasname_length).simplified(), QMetaType(tipoQt(v)),
                            QString::fromUtf8(v.relname, v.relname_length));
            campo.setLength(v.sqllen);
            campo.setPrecision(v.sqlscale < 0 ? -v.sqlscale : 0);
            campo.setRequiredStatus((v.sqltype & 1) == 0 ? QSqlField::Required : QSqlField::Optional);
            m_registro.append(campo);
        }
    }
    return true;
}

bool ConsultaFirebird::escreveBlob(int i, const QByteArray& bytes)
{
    isc_blob_handle blob = 0;
    auto* id = reinterpret_cast<ISC_QUAD*>(m_entrada->da->sqlvar[i].sqldata);
    isc_create_blob2(m_status, m_transacao->anexo(), m_transacao->transacao(), &blob, id, 0, nullptr);
    if (falhou("Unable to create BLOB"))
        return false;
    for (qsizetype feito = 0; feito < bytes.size();) {
        const auto pedaco = static_cast<unsigned short>(std::min<qsizetype>(bytes.size() - feito, kPedacoBlob));
        isc_put_segment(m_status, &blob, pedaco, bytes.constData() + feito);
        if (falhou("Unable to write BLOB")) {
            ISC_STATUS_ARRAY status{};
            isc_cancel_blob(status, &blob);
            return false;
        }
        feito += pedaco;
    }
    isc_close_blob(m_status, &blob);
    return !falhou("Unable to write BLOB");
}

QVariant ConsultaFirebird::leBlob(const void* id)
{
    isc_blob_handle blob = 0;
    ISC_QUAD quad;
    std::memcpy(&quad, id, sizeof quad);
    isc_open_blob2(m_status, m_transacao->anexo(), m_transacao->transacao(), &blob, &quad, 0, nullptr);
    if (falhou("Unable to open BLOB"))
        return {};
    QByteArray bytes;
    char pedaco[kPedacoBlob];
    for (;;) {
        unsigned short lidos = 0;
        const ISC_STATUS r = isc_get_segment(m_status, &blob, &lidos, sizeof pedaco, pedaco);
        if (r != 0 && m_status[1] != isc_segment)
            break;
        bytes.append(pedaco, lidos);
    }
    const bool erro = m_status[1] != isc_segstr_eof && falhou("Unable to read BLOB");
    ISC_STATUS_ARRAY status{};
    isc_close_blob(status, &blob);
    return erro ? QVariant() : QVariant(bytes);
}

bool ConsultaFirebird::vincula()
{
    const QVariantList& valores = boundValues();
    if (!m_entrada || valores.size() > m_entrada->da->sqld) {
        setLastError(QSqlError(QCoreApplication::translate("QIBaseResult", "Unable to execute query"),
                               QStringLiteral("parameter mismatch: %1 values for %2 parameters")
                                   .arg(valores.size())
                                   .arg(m_entrada ? m_entrada->da->sqld : 0),
                               QSqlError::StatementError));
        return false;
    }
    for (qsizetype i = 0; i < valores.size(); ++i) {
        XSQLVAR& v = m_entrada->da->sqlvar[i];
        if (!v.sqldata)
            continue;
        const QVariant& valor = valores[i];
        if (v.sqltype & 1) {
            *v.sqlind = valor.isNull() ? -1 : 0;
            if (valor.isNull())
                continue;
        }
        char* d = v.sqldata;
        const int tipo = v.sqltype & ~1;
        switch (tipo) {
        case SQL_INT64:
            escreveComEscala<qint64>(valor, v.sqlscale, d);
            break;
        case SQL_LONG:
            if (v.sqllen == 4)
                escreveComEscala<qint32>(valor, v.sqlscale, d);
            else
                escreveComEscala<qint64>(valor, 0, d);
            break;
        case SQL_SHORT:
            escreveComEscala<qint16>(valor, v.sqlscale, d);
            break;
        case SQL_FLOAT: {
            const float f = valor.toFloat();
            std::memcpy(d, &f, sizeof f);
            break;
        }
        case SQL_DOUBLE: {
            const double f = valor.toDouble();
            std::memcpy(d, &f, sizeof f);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime momento = valor.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = paraData(momento.date());
            ts.timestamp_time = paraHora(momento.time());
            std::memcpy(d, &ts, sizeof ts);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME hora = paraHora(valor.toTime());
            std::memcpy(d, &hora, sizeof hora);
            break;
        }
        case SQL_TYPE_DATE: {
            const ISC_DATE data = paraData(valor.toDate());
            std::memcpy(d, &data, sizeof data);
            break;
        }
        case SQL_VARYING:
        case SQL_TEXT:
            escreveTexto(d, valor.toString(), v.sqllen, tipo == SQL_VARYING);
            break;
        case SQL_BLOB:
            if (!escreveBlob(static_cast<int>(i), valor.toByteArray()))
                return false;
            break;
        case SQL_BOOLEAN: {
            const char b = valor.toBool() ? 1 : 0;
            std::memcpy(d, &b, 1);
            break;
        }
        default:
            setLastError(QSqlError(QCoreApplication::translate("QIBaseResult", "Unable to execute query"),
                                   QStringLiteral("parameter %1 has a type this program does not bind (%2)").arg(i).arg(tipo),
                                   QSqlError::StatementError));
            return false;
        }
    }
    return true;
}

void ConsultaFirebird::fechaCursor()
{
    if (!m_cursorAberto)
        return;
    m_cursorAberto = false;
    // A cursor the transaction's end already closed answers "reclose": nothing is left open.
    ISC_STATUS_ARRAY status{};
    isc_dsql_free_statement(status, &m_stmt, DSQL_close);
}

bool ConsultaFirebird::exec()
{
    setActive(false);
    setAt(QSql::BeforeFirstRow);
    m_linha.clear();
    m_linhaUnica = false;
    if (m_stmt == 0)
        return false;
    if (!m_transacao->ativa()) {
        setLastError(QSqlError(QCoreApplication::translate("QIBaseResult", "Unable to execute query"),
                               QStringLiteral("no transaction is active"), QSqlError::StatementError));
        return false;
    }
    if (!vincula())
        return false;
    fechaCursor();
    if (m_tipo == isc_info_sql_stmt_exec_procedure) {
        isc_dsql_execute2(m_status, m_transacao->transacao(), &m_stmt, SQL_DIALECT_V6, m_entrada->da,
                          m_saida ? m_saida->da : nullptr);
        m_linhaUnica = m_saida != nullptr;
    } else {
        isc_dsql_execute(m_status, m_transacao->transacao(), &m_stmt, SQL_DIALECT_V6, m_entrada->da);
    }
    if (falhou("Unable to execute query", QSqlError::UnknownError)) {
        m_linhaUnica = false;
        return false;
    }
    m_cursorAberto = m_tipo == isc_info_sql_stmt_select;
    setActive(true);
    return true;
}

bool ConsultaFirebird::reset(const QString& sql)
{
    return prepare(sql) && exec();
}

QVariant ConsultaFirebird::valor(int coluna)
{
    const XSQLVAR& v = m_saida->da->sqlvar[coluna];
    const QSql::NumericalPrecisionPolicy politica = numericalPrecisionPolicy();
    if ((v.sqltype & 1) && *v.sqlind) {
        // A null of the type its value would have had, a scaled or floating one's by the policy.
        const QMetaType::Type tipo = tipoQt(v);
        return QVariant(tipo == QMetaType::Double ? comPolitica(0.0, politica).metaType() : QMetaType(tipo));
    }
    const char* d = v.sqldata;
    const double fator = v.sqlscale < 0 ? std::pow(10.0, v.sqlscale) : 1.0;
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        short n;
        std::memcpy(&n, d, sizeof n);
        return QString::fromUtf8(d + sizeof n, n);
    }
    case SQL_TEXT:
        return QString::fromUtf8(d, v.sqllen);
    case SQL_INT64: {
        qint64 n;
        std::memcpy(&n, d, sizeof n);
        return v.sqlscale < 0 ? comPolitica(static_cast<double>(n) * fator, politica) : QVariant(n);
    }
    case SQL_LONG: {
        if (v.sqllen != 4) {
            qint64 n;
            std::memcpy(&n, d, sizeof n);
            return QVariant(n);
        }
        qint32 n;
        std::memcpy(&n, d, sizeof n);
        return v.sqlscale < 0 ? comPolitica(n * fator, politica) : QVariant(n);
    }
    case SQL_SHORT: {
        short n;
        std::memcpy(&n, d, sizeof n);
        return v.sqlscale < 0 ? comPolitica(n * fator, politica) : QVariant(int(n));
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, d, sizeof f);
        return QVariant(double(f));
    }
    case SQL_DOUBLE: {
        double f;
        std::memcpy(&f, d, sizeof f);
        return QVariant(f);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, d, sizeof ts);
        return QDateTime(deData(ts.timestamp_date), deHora(ts.timestamp_time));
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, d, sizeof t);
        return deHora(t);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE t;
        std::memcpy(&t, d, sizeof t);
        return deData(t);
    }
    case SQL_BLOB:
        return leBlob(d);
    case SQL_BOOLEAN:
        return QVariant(*d != 0);
    default:
        return {};
    }
}

bool ConsultaFirebird::proxima()
{
    if (!m_saida)
        return false;
    if (m_linhaUnica) {
        m_linhaUnica = false;
    } else {
        if (!m_cursorAberto)
            return false;
        const ISC_STATUS r = isc_dsql_fetch(m_status, &m_stmt, SQL_DIALECT_V6, m_saida->da);
        if (r == 100) {
            fechaCursor();
            return false;
        }
        if (falhou("Could not fetch next item")) {
            fechaCursor();
            return false;
        }
    }
    m_linha.resize(m_saida->da->sqld);
    for (int i = 0; i < m_saida->da->sqld; ++i)
        m_linha[i] = valor(i);
    return true;
}

bool ConsultaFirebird::fetch(int linha)
{
    if (!isActive() || linha < 0 || linha <= at())
        return linha >= 0 && linha == at();
    while (at() < linha) {
        if (!proxima()) {
            m_linha.clear();
            setAt(QSql::AfterLastRow);
            return false;
        }
        setAt(at() + 1);
    }
    return true;
}

bool ConsultaFirebird::fetchFirst()
{
    return fetch(0);
}

bool ConsultaFirebird::fetchLast()
{
    if (!isActive() || at() == QSql::AfterLastRow)
        return false;
    QVariantList ultima = m_linha;
    int posicao = at();
    while (proxima()) {
        ultima = m_linha;
        ++posicao;
    }
    if (posicao < 0) {
        setAt(QSql::AfterLastRow);
        return false;
    }
    m_linha = ultima;
    setAt(posicao);
    return true;
}

QVariant ConsultaFirebird::data(int coluna)
{
    return coluna >= 0 && coluna < m_linha.size() ? m_linha[coluna] : QVariant();
}

bool ConsultaFirebird::isNull(int coluna)
{
    return coluna < 0 || coluna >= m_linha.size() || m_linha[coluna].isNull();
}

int ConsultaFirebird::size()
{
    return -1;
}

int ConsultaFirebird::numRowsAffected()
{
    char tipoContagem;
    switch (m_tipo) {
    case isc_info_sql_stmt_select:
        tipoContagem = isc_info_req_select_count;
        break;
    case isc_info_sql_stmt_update:
        tipoContagem = isc_info_req_update_count;
        break;
    case isc_info_sql_stmt_delete:
        tipoContagem = isc_info_req_delete_count;
        break;
    case isc_info_sql_stmt_insert:
        tipoContagem = isc_info_req_insert_count;
        break;
    case isc_info_sql_stmt_exec_procedure:
        tipoContagem = 0;  // the sum of every change
        break;
    default:
        return -1;
    }
    const char pedido = isc_info_sql_records;
    char resposta[64]{};
    isc_dsql_sql_info(m_status, &m_stmt, 1, &pedido, sizeof resposta, resposta);
    if (falhou("Could not get statement info"))
        return -1;
    int resultado = -1;
    for (char* p = resposta + 3; p < resposta + sizeof resposta && *p != isc_info_end;) {
        const char tipo = *p++;
        const short tamanho = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        const int valor = static_cast<int>(isc_vax_integer(p, tamanho));
        p += tamanho;
        if (tipoContagem == 0) {
            if (tipo == isc_info_req_insert_count || tipo == isc_info_req_update_count || tipo == isc_info_req_delete_count)
                resultado = (resultado < 0 ? 0 : resultado) + valor;
        } else if (tipo == tipoContagem) {
            return valor;
        }
    }
    return resultado;
}

QSqlRecord ConsultaFirebird::record() const
{
    return isActive() ? m_registro : QSqlRecord();
}

QVariant ConsultaFirebird::lastInsertId() const
{
    return {};
}

QVariant ConsultaFirebird::handle() const
{
    return QVariant(QMetaType::fromType<isc_stmt_handle>(), &m_stmt);
}

void ConsultaFirebird::detachFromResultSet()
{
    fechaCursor();
    m_linhaUnica = false;
}
