#include "Ancora.h"

#include "session/ConsultaPreparavel.h"
#include "session/TransacaoFirebird.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <mysql.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

double segundos(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

/// One source row, ready to insert: which columns it binds ('1' per bound column) and their
/// values, converted from the source before any clock runs.
struct Linha {
    int grupo = 0;
    QByteArray conjunto;
    QVariantList valores;
};

/// Reads a table's end-state rows from the source in slices (the whole state at once would hold
/// hundreds of megabytes of values).
class Leitor {
public:
    Leitor(QSqlDatabase& origem, const TabelaDdl& tabela, bool soPreenchidas, const GrupoDaLinha& grupo)
        : m_le(origem), m_tabela(tabela), m_soPreenchidas(soPreenchidas), m_grupo(grupo), m_id(colunaId(tabela))
    {
        QStringList colunas;
        for (const ColunaDdl& coluna : tabela.colunas)
            colunas << coluna.nome;
        m_le.setForwardOnly(true);
        if (!m_le.exec(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela.nome +
                       filtroDoEstado(tabela.nome)))
            falha(QStringLiteral("anchor: cannot read ") + tabela.nome + QStringLiteral(": ") + m_le.lastError().text());
    }

    /// The next slice of rows; empty at the end. `conversao` gets the seconds spent converting
    /// the values (what the clock counted when it ran during the reading).
    std::vector<Linha> proximas(std::size_t quantas, double& conversao)
    {
        std::vector<Linha> linhas;
        linhas.reserve(quantas);
        const int n = static_cast<int>(m_tabela.colunas.size());
        while (linhas.size() < quantas && m_le.next()) {
            QElapsedTimer t;
            t.start();
            Linha l;
            l.conjunto.fill('0', n);
            for (int i = 0; i < n; ++i) {
                QVariant v = m_le.value(i);
                if (m_soPreenchidas && v.isNull())
                    continue;
                l.conjunto[i] = '1';
                l.valores << std::move(v);
            }
            conversao += segundos(t);
            l.grupo = m_id < 0 ? 0 : m_grupo(m_tabela.nome, m_le.value(m_id).toLongLong());
            linhas.push_back(std::move(l));
        }
        return linhas;
    }

private:
    QSqlQuery m_le;
    const TabelaDdl& m_tabela;
    bool m_soPreenchidas;
    const GrupoDaLinha& m_grupo;
    int m_id;
};

QString textoInsert(const TabelaDdl& tabela, const QByteArray& conjunto)
{
    QStringList colunas;
    QStringList marcas;
    for (int i = 0; i < conjunto.size(); ++i) {
        if (conjunto[i] == '1') {
            colunas << tabela.colunas[static_cast<std::size_t>(i)].nome;
            marcas << QStringLiteral("?");
        }
    }
    return QStringLiteral("INSERT INTO ") + tabela.nome + QStringLiteral(" (") + colunas.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + u')';
}

constexpr std::size_t kFatia = 5000;

}  // namespace

int colunaId(const TabelaDdl& tabela)
{
    for (std::size_t i = 0; i < tabela.colunas.size(); ++i) {
        if (tabela.colunas[i].nome == u"ID")
            return static_cast<int>(i);
    }
    return -1;
}

QString filtroDoEstado(const QString& tabela)
{
    return tabela == u"INTEGRACAO_PDV" ? QStringLiteral(" WHERE IDENTIFICA IS NULL OR IDENTIFICA NOT LIKE 'ARQ:%'") : QString();
}

QStringList copiaIndices(QSqlDatabase& origem, QSqlDatabase& destino, bool firebird, const std::vector<TabelaDdl>& tabelas)
{
    QStringList feitos;
    for (const TabelaDdl& tabela : tabelas) {
        QSqlQuery q(origem);
        q.setForwardOnly(true);
        if (firebird) {
            // Indexes of the table's own, not those behind a constraint (the primary key).
            q.prepare(QStringLiteral(
                "SELECT TRIM(i.RDB$INDEX_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0), COALESCE(i.RDB$INDEX_TYPE, 0), "
                "TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                "WHERE i.RDB$RELATION_NAME = ? AND COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS (SELECT 1 FROM "
                "RDB$RELATION_CONSTRAINTS c WHERE c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
                "ORDER BY i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
            q.addBindValue(tabela.nome.toUpper());
        } else {
            q.prepare(QStringLiteral("SELECT INDEX_NAME, 1 - NON_UNIQUE, 0, COLUMN_NAME FROM information_schema.STATISTICS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(?) AND INDEX_NAME <> 'PRIMARY' "
                                     "ORDER BY INDEX_NAME, SEQ_IN_INDEX"));
            q.addBindValue(tabela.nome);
        }
        if (!q.exec())
            falha(QStringLiteral("anchor: cannot read the indexes of ") + tabela.nome + QStringLiteral(": ") + q.lastError().text());
        struct Indice {
            bool unico = false;
            bool descendente = false;
            QStringList colunas;
        };
        std::map<QString, Indice> indices;
        while (q.next()) {
            Indice& i = indices[q.value(0).toString()];
            i.unico = q.value(1).toInt() == 1;
            i.descendente = q.value(2).toInt() == 1;
            i.colunas << q.value(3).toString();
        }
        for (const auto& [nome, i] : indices) {
            const QString sql = QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                                    .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                                         i.descendente ? QStringLiteral("DESCENDING ") : QString(), nome, tabela.nome,
                                         i.colunas.join(QStringLiteral(", ")));
            QSqlQuery cria(destino);
            if (!cria.exec(sql))
                falha(QStringLiteral("anchor store: ") + sql + QStringLiteral(": ") + cria.lastError().text());
            feitos << QStringLiteral("%1%2 (%3)").arg(i.unico ? QStringLiteral("unique ") : QString(), tabela.nome,
                                                      i.colunas.join(QStringLiteral(", ")));
        }
    }
    return feitos;
}

QStringList tabelasDeFora(QSqlDatabase& origem, bool firebird, const std::vector<TabelaDdl>& tabelas)
{
    QSqlQuery q(origem);
    q.setForwardOnly(true);
    const QString sql = firebird ? QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                  "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")
                                 : QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                                  "AND TABLE_TYPE = 'BASE TABLE'");
    if (!q.exec(sql))
        falha(QStringLiteral("anchor: cannot list the tables: ") + q.lastError().text());
    QStringList todas;
    while (q.next())
        todas << q.value(0).toString();
    QStringList fora;
    for (const QString& nome : todas) {
        const bool conhecida = std::any_of(tabelas.begin(), tabelas.end(),
                                           [&](const TabelaDdl& t) { return t.nome.compare(nome, Qt::CaseInsensitive) == 0; });
        if (conhecida)
            continue;
        QSqlQuery c(origem);
        if (c.exec(QStringLiteral("SELECT COUNT(*) FROM ") + nome) && c.next() && c.value(0).toLongLong() > 0)
            fora << QStringLiteral("%1 (%2 rows)").arg(nome).arg(c.value(0).toLongLong());
    }
    return fora;
}

QStringList contagens(QSqlDatabase& db, const std::vector<TabelaDdl>& tabelas)
{
    QStringList r;
    for (const TabelaDdl& tabela : tabelas) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + tabela.nome + filtroDoEstado(tabela.nome)) || !q.next())
            falha(QStringLiteral("cannot count ") + tabela.nome + QStringLiteral(": ") + q.lastError().text());
        r << tabela.nome + u' ' + q.value(0).toString();
    }
    return r;
}

ResultadoCarga carregaEstado(QSqlDatabase& origem, QSqlDatabase& destino, const std::vector<TabelaDdl>& tabelas,
                             int grupos, const GrupoDaLinha& grupo, ModoCarga modo)
{
    ResultadoCarga r(grupos);
    QElapsedTimer relogio;
    std::unique_ptr<TransacaoFirebird> propria;
    if (modo.transacaoPropria) {
        propria = std::make_unique<TransacaoFirebird>(destino.driver());
        if (!propria->inicia())
            falha(QStringLiteral("anchor: cannot start the transaction: ") + propria->erro().text());
    } else if (!destino.transaction()) {
        falha(QStringLiteral("anchor: cannot start the transaction: ") + destino.lastError().text());
    }
    for (const TabelaDdl& tabela : tabelas) {
        std::map<QByteArray, std::unique_ptr<QSqlQuery>> insercoes;  // by column set
        Leitor leitor(origem, tabela, modo.soPreenchidas, grupo);
        for (;;) {
            double conversao = 0;
            const std::vector<Linha> linhas = leitor.proximas(kFatia, conversao);
            if (linhas.empty())
                break;
            if (modo.relogioNaLeitura) {
                // As before: the conversion of each row's values counted as its insert's time.
                // Spread evenly over the slice's rows, by group.
                for (const Linha& l : linhas)
                    r.segundos[static_cast<std::size_t>(l.grupo)] += conversao / static_cast<double>(linhas.size());
                r.total += conversao;
            }
            for (const Linha& l : linhas) {
                // Each table and column set is prepared once (a handful of texts: not timed).
                std::unique_ptr<QSqlQuery>& insere = insercoes[l.conjunto];
                if (!insere) {
                    insere = propria ? consultaPreparavel(destino, propria.get()) : std::make_unique<QSqlQuery>(destino);
                    if (!insere->prepare(textoInsert(tabela, l.conjunto)))
                        falha(QStringLiteral("anchor: cannot prepare the insert into ") + tabela.nome + QStringLiteral(": ") +
                              insere->lastError().text());
                    ++r.textos;
                }
                relogio.start();
                for (int i = 0; i < l.valores.size(); ++i)
                    insere->bindValue(i, l.valores[i]);
                if (!insere->exec())
                    falha(QStringLiteral("anchor: insert into ") + tabela.nome + QStringLiteral(": ") + insere->lastError().text());
                r.conta(l.grupo, segundos(relogio));
            }
        }
    }
    relogio.start();
    if (propria ? !propria->confirma() : !destino.commit())
        falha(QStringLiteral("anchor: cannot commit: ") + (propria ? propria->erro() : destino.lastError()).text());
    r.total += segundos(relogio);
    return r;
}

// ---- The same load through MariaDB's client library ---------------------------------------------

namespace {

/// One value in the client library's binding form.
struct Valor {
    enum_field_types tipo = MYSQL_TYPE_NULL;
    long long inteiro = 0;
    double real = 0;
    QByteArray texto;
    MYSQL_TIME data{};
    unsigned long tamanho = 0;

    explicit Valor(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            tipo = MYSQL_TYPE_LONGLONG;
            inteiro = v.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            tipo = MYSQL_TYPE_DOUBLE;
            real = v.toDouble();
            break;
        case QMetaType::QDate:
            tipo = MYSQL_TYPE_DATE;
            poeData(v.toDate());
            data.time_type = MYSQL_TIMESTAMP_DATE;
            break;
        case QMetaType::QTime:
            tipo = MYSQL_TYPE_TIME;
            poeHora(v.toTime());
            data.time_type = MYSQL_TIMESTAMP_TIME;
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            tipo = MYSQL_TYPE_DATETIME;
            poeData(dt.date());
            poeHora(dt.time());
            data.time_type = MYSQL_TIMESTAMP_DATETIME;
            break;
        }
        default:
            tipo = MYSQL_TYPE_STRING;
            texto = v.toString().toUtf8();
            tamanho = static_cast<unsigned long>(texto.size());
            break;
        }
    }

    void poeData(const QDate& d)
    {
        data.year = static_cast<unsigned>(d.year());
        data.month = static_cast<unsigned>(d.month());
        data.day = static_cast<unsigned>(d.day());
    }

    void poeHora(const QTime& t)
    {
        data.hour = static_cast<unsigned>(t.hour());
        data.minute = static_cast<unsigned>(t.minute());
        data.second = static_cast<unsigned>(t.second());
        data.second_part = static_cast<unsigned long>(t.msec()) * 1000;
    }

    void liga(MYSQL_BIND& b)
    {
        b = MYSQL_BIND{};
        b.buffer_type = tipo;
        switch (tipo) {
        case MYSQL_TYPE_LONGLONG:
            b.buffer = &inteiro;
            break;
        case MYSQL_TYPE_DOUBLE:
            b.buffer = &real;
            break;
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_TIME:
        case MYSQL_TYPE_DATETIME:
            b.buffer = &data;
            break;
        default:
            b.buffer = texto.data();
            b.buffer_length = tamanho;
            b.length = &tamanho;
            break;
        }
    }
};

class ConexaoDireta {
public:
    explicit ConexaoDireta(const EnderecoMariaDb& e) : m_mysql(mysql_init(nullptr))
    {
        if (!m_mysql ||
            !mysql_real_connect(m_mysql, e.host.toUtf8().constData(), e.usuario.toUtf8().constData(),
                                e.senha.toUtf8().constData(), e.banco.toUtf8().constData(), static_cast<unsigned>(e.porta),
                                nullptr, 0))
            falha(QStringLiteral("direct load: cannot connect: ") + QString::fromUtf8(mysql_error(m_mysql)));
        if (mysql_set_character_set(m_mysql, "utf8mb4") != 0)
            falha(QStringLiteral("direct load: ") + QString::fromUtf8(mysql_error(m_mysql)));
    }
    ~ConexaoDireta()
    {
        for (auto& [chave, stmt] : m_comandos)
            mysql_stmt_close(stmt);
        mysql_close(m_mysql);
    }
    MYSQL* mysql() { return m_mysql; }
    MYSQL_STMT* comando(const TabelaDdl& tabela, const QByteArray& conjunto)
    {
        MYSQL_STMT*& stmt = m_comandos[tabela.nome + u'|' + QString::fromLatin1(conjunto)];
        if (!stmt) {
            const QString texto = textoInsert(tabela, conjunto);
            stmt = mysql_stmt_init(m_mysql);
            const QByteArray sql = texto.toUtf8();
            if (!stmt || mysql_stmt_prepare(stmt, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
                falha(QStringLiteral("direct load: cannot prepare ") + texto + QStringLiteral(": ") +
                      QString::fromUtf8(mysql_error(m_mysql)));
        }
        return stmt;
    }

private:
    MYSQL* m_mysql;
    std::map<QString, MYSQL_STMT*> m_comandos;
};

}  // namespace

ResultadoCarga carregaEstadoDireto(QSqlDatabase& origem, const EnderecoMariaDb& destino, const std::vector<TabelaDdl>& tabelas,
                                   int grupos, const GrupoDaLinha& grupo)
{
    ResultadoCarga r(grupos);
    ConexaoDireta c(destino);
    QElapsedTimer relogio;
    if (mysql_autocommit(c.mysql(), 0) != 0)
        falha(QStringLiteral("direct load: ") + QString::fromUtf8(mysql_error(c.mysql())));
    for (const TabelaDdl& tabela : tabelas) {
        Leitor leitor(origem, tabela, true, grupo);
        for (;;) {
            double conversao = 0;
            const std::vector<Linha> linhas = leitor.proximas(kFatia, conversao);
            if (linhas.empty())
                break;
            for (const Linha& l : linhas) {
                std::vector<Valor> valores;
                valores.reserve(static_cast<std::size_t>(l.valores.size()));
                for (const QVariant& v : l.valores)
                    valores.emplace_back(v);
                std::vector<MYSQL_BIND> binds(valores.size());
                for (std::size_t i = 0; i < valores.size(); ++i)
                    valores[i].liga(binds[i]);
                MYSQL_STMT* stmt = c.comando(tabela, l.conjunto);
                relogio.start();
                if (mysql_stmt_bind_param(stmt, binds.data()) || mysql_stmt_execute(stmt))
                    falha(QStringLiteral("direct load: insert into ") + tabela.nome + QStringLiteral(": ") +
                          QString::fromUtf8(mysql_stmt_error(stmt)));
                r.conta(l.grupo, segundos(relogio));
            }
        }
    }
    relogio.start();
    if (mysql_commit(c.mysql()) != 0)
        falha(QStringLiteral("direct load: cannot commit: ") + QString::fromUtf8(mysql_error(c.mysql())));
    r.total += segundos(relogio);
    return r;
}
