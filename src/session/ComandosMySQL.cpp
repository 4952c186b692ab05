#include "session/ComandosMySQL.h"

#include "platform/Erro.h"
#include "session/VinculosMySQL.h"

#include <mysql.h>

#include <link.h>

#include <cstring>
#include <vector>

namespace {

/// Whether the client library in this process is only MariaDB's, the one this program links: a
/// Qt MySQL driver built against Oracle's library would hand over a handle of another layout.
bool soBibliotecaMariaDb()
{
    static const bool so = [] {
        bool outra = false;
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* dados) {
                if (info->dlpi_name && std::strstr(info->dlpi_name, "libmysqlclient"))
                    *static_cast<bool*>(dados) = true;
                return 0;
            },
            &outra);
        return !outra;
    }();
    return so;
}

}  // namespace

ComandosMySQL::~ComandosMySQL()
{
    esvazia();
}

MYSQL* ComandosMySQL::handleDe(const QVariant& handleDoDriver)
{
    // Qt names the type by the structure behind the client library's typedef.
    const char* tipo = handleDoDriver.isValid() ? handleDoDriver.typeName() : nullptr;
    if (!tipo || (qstrcmp(tipo, "st_mysql*") != 0 && qstrcmp(tipo, "MYSQL*") != 0) || !soBibliotecaMariaDb())
        return nullptr;
    return *static_cast<MYSQL* const*>(handleDoDriver.constData());
}

void ComandosMySQL::esvazia()
{
    for (auto& [texto, stmt] : m_lista)
        mysql_stmt_close(stmt);
    m_lista.clear();
    m_indice.clear();
    m_mysql = nullptr;
}

MYSQL_STMT* ComandosMySQL::preparado(MYSQL* mysql, const QString& sql, Execucao& falha, bool& preparou)
{
    // A handle that changed (the connection was opened again) took its statements with it.
    if (mysql != m_mysql) {
        esvazia();
        m_mysql = mysql;
    }
    const auto achado = m_indice.find(sql);
    if (achado != m_indice.end()) {
        m_lista.splice(m_lista.begin(), m_lista, achado->second);
        return achado->second->second;
    }
    MYSQL_STMT* stmt = mysql_stmt_init(mysql);
    if (!stmt) {
        falha.erro = erroMySQL("Unable to prepare statement", mysql);
        return nullptr;
    }
    const QByteArray texto = sql.toUtf8();
    preparou = true;
    if (mysql_stmt_prepare(stmt, texto.constData(), static_cast<unsigned long>(texto.size())) != 0) {
        falha.erro = erroMySQL("Unable to prepare statement", stmt);
        mysql_stmt_close(stmt);
        return nullptr;
    }
    if (mysql_stmt_field_count(stmt) != 0) {
        mysql_stmt_close(stmt);
        throw Erro(QStringLiteral("Instrução que devolve linhas executada como comando [") + sql + u']');
    }
    m_lista.emplace_front(sql, stmt);
    m_indice[sql] = m_lista.begin();
    if (m_lista.size() > kCapacidade) {
        mysql_stmt_close(m_lista.back().second);
        m_indice.erase(m_lista.back().first);
        m_lista.pop_back();
    }
    return stmt;
}

ComandosMySQL::Execucao ComandosMySQL::executa(MYSQL* mysql, const QString& sql, const QVariantList& valores, bool& preparou)
{
    Execucao resultado;
    preparou = false;
    MYSQL_STMT* stmt = preparado(mysql, sql, resultado, preparou);
    if (!stmt)
        return resultado;
    if (mysql_stmt_param_count(stmt) != static_cast<unsigned long>(valores.size()))
        throw Erro(QStringLiteral("A instrução pede %1 valores e recebeu %2 [")
                       .arg(mysql_stmt_param_count(stmt))
                       .arg(valores.size()) +
                   sql + u']');
    VinculosMySQL vinculos(valores);
    if (!valores.isEmpty() && mysql_stmt_bind_param(stmt, vinculos.binds()) != 0) {
        resultado.erro = erroMySQL("Unable to bind value", stmt);
        return resultado;
    }
    if (mysql_stmt_execute(stmt) != 0) {
        resultado.erro = erroMySQL("Unable to execute statement", stmt);
        return resultado;
    }
    resultado.executada = true;
    resultado.linhasAfetadas = static_cast<qint64>(mysql_stmt_affected_rows(stmt));
    resultado.chaveGerada = static_cast<quint64>(mysql_stmt_insert_id(stmt));
    return resultado;
}

std::pair<QString, QVariantList> comMarcadoresPosicionais(const QString& sql,
                                                          const std::vector<std::pair<QString, QVariant>>& parametros)
{
    QString texto;
    texto.reserve(sql.size());
    QVariantList valores;
    QChar aspas;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            texto += c;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            aspas = c;
            texto += c;
            continue;
        }
        const bool nome = c == u':' && i + 1 < sql.size() && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == u'_') &&
                          (i == 0 || sql[i - 1] != u':');
        if (!nome) {
            texto += c;
            continue;
        }
        qsizetype fim = i + 1;
        while (fim < sql.size() && (sql[fim].isLetterOrNumber() || sql[fim] == u'_'))
            ++fim;
        const QStringView marcador = QStringView(sql).mid(i, fim - i);
        bool achado = false;
        for (const auto& [chave, valor] : parametros) {
            if (chave == marcador) {
                valores << valor;
                achado = true;
                break;
            }
        }
        if (!achado)
            throw Erro(QStringLiteral("Sem valor para %1 [").arg(marcador) + sql + u']');
        texto += u'?';
        i = fim - 1;
    }
    return {texto, valores};
}
