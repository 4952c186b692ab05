#include "persistence/OrvikORM.h"
#include "session/ValorVinculado.h"

#include "session/TSQLConnection.h"
#include "session/TransacaoDoArquivo.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "session/Dialeto.h"
#include "persistence/VO.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

namespace {

TOrvikORM::Rastreio rastreio = nullptr;
void* contextoRastreio = nullptr;

const QVariant kNulo = QVariant(QMetaType::fromType<QString>());

const TTable& tabelaDe(const TDescritor& descritor)
{
    const TTable* tabela = descritor.tabela();
    if (!tabela)
        throw Erro(QStringLiteral("A classe %1 não indica a tabela").arg(descritor.NomeClasse));
    return *tabela;
}

/// The key property of a class; update and delete are refused without one, since the
/// statement would then reach every row of the table.
const TPropriedade& chaveDe(const TDescritor& descritor)
{
    const TPropriedade* chave = descritor.chave();
    if (!chave)
        throw Erro(QStringLiteral("A classe %1 não tem chave: alteração e exclusão recusadas").arg(descritor.NomeClasse));
    return *chave;
}

using ValorColuna = TColunaGravada;

/// The value bound for a property, by the dialect: numbers as numbers under Firebird, every
/// other value as its text.
QVariant valorParaGravar(const Dialeto& dialeto, const TPropriedade& p, const TVO& objeto, const QString& texto)
{
    if (dialeto.bindNumeros()) {
        if (p.Tipo == TTipoValor::Inteiro || p.Tipo == TTipoValor::Inteiro64)
            return p.Le(objeto).toLongLong();
        if (p.Tipo == TTipoValor::Flutuante)
            return p.Le(objeto).toDouble();
        return dialeto.textoParaGravar(texto);
    }
    return texto;
}

/// The columns of an insert or update: non-transient columns in declaration order; an empty
/// value text or "0000-00-00" is null; an "ID..." column whose value text is "0" is left out.
std::vector<ValorColuna> colunasDoObjeto(const Dialeto& dialeto, const TVO& objeto)
{
    std::vector<ValorColuna> colunas;
    colunas.reserve(objeto.Descritor().Propriedades.size() + 1);  // + 1: the key of InserirComId
    for (const TPropriedade& p : objeto.Descritor().Propriedades) {
        const TColumn* coluna = p.coluna();
        if (!coluna || coluna->Transiente)
            continue;
        if (dialeto.bindNumeros() &&
            (p.Tipo == TTipoValor::Inteiro || p.Tipo == TTipoValor::Inteiro64 || p.Tipo == TTipoValor::Flutuante)) {
            // Bound as a number: its text would only tell whether it is 0 (never empty).
            const QVariant valor = p.Le(objeto);
            const bool flutuante = p.Tipo == TTipoValor::Flutuante;
            const bool zero = flutuante ? valor.toDouble() == 0 : valor.toLongLong() == 0;
            if (zero && coluna->Name.startsWith(u"ID"))
                continue;
            colunas.push_back({coluna->Name, flutuante ? QVariant(valor.toDouble()) : QVariant(valor.toLongLong())});
            continue;
        }
        const QString texto = TextoDaPropriedade(p, objeto);
        if (texto.isEmpty() || texto == u"0000-00-00") {
            colunas.push_back({coluna->Name, kNulo});
            continue;
        }
        if (texto == u"0" && coluna->Name.startsWith(u"ID"))
            continue;
        colunas.push_back({coluna->Name, valorParaGravar(dialeto, p, objeto, texto)});
    }
    return colunas;
}

QVariant valorDaChave(const Dialeto& dialeto, const TPropriedade& chave, const TVO& objeto)
{
    return valorParaGravar(dialeto, chave, objeto, TextoDaPropriedade(chave, objeto));
}

/// The insert and update texts the mapper has written, by what they are made of: the dialect,
/// the kind of statement, the table, the key column and the columns in order. Those names are
/// the descriptors' own texts; an entry keeps copies of them, so that no other text can take
/// their place in memory while it lives, and their addresses identify them. A row of a hundred
/// columns then costs a lookup instead of a text of a few thousand characters.
class TextosDoMapeador {
public:
    template <typename Escreve>
    QString texto(const void* dialeto, int tipo, const QString& tabela, const QString& extra,
                  const std::vector<ValorColuna>& colunas, Escreve&& escreve)
    {
        std::size_t h = std::hash<const void*>()(dialeto) ^ (static_cast<std::size_t>(tipo) << 1);
        const auto mistura = [&h](const void* p) { h = (h ^ std::hash<const void*>()(p)) * 0x100000001b3ULL; };
        mistura(tabela.constData());
        mistura(extra.constData());
        for (const ValorColuna& c : colunas)
            mistura(c.coluna.constData());
        auto& lista = m_entradas[h];
        for (const Entrada& e : lista) {
            if (e.dialeto == dialeto && e.tipo == tipo && e.tabela.constData() == tabela.constData() &&
                e.extra.constData() == extra.constData() && e.colunas.size() == colunas.size() &&
                std::equal(e.colunas.begin(), e.colunas.end(), colunas.begin(),
                           [](const QString& a, const ValorColuna& b) { return a.constData() == b.coluna.constData(); }))
                return e.sql;
        }
        Entrada nova{dialeto, tipo, tabela, extra, {}, escreve()};
        nova.colunas.reserve(colunas.size());
        for (const ValorColuna& c : colunas)
            nova.colunas.push_back(c.coluna);
        if (m_quantidade >= kMaximo) {  // a program with endlessly varied column sets starts over
            m_entradas.clear();
            m_quantidade = 0;
        }
        ++m_quantidade;
        return m_entradas[h].emplace_back(std::move(nova)).sql;
    }

private:
    struct Entrada {
        const void* dialeto;
        int tipo;
        QString tabela;
        QString extra;
        std::vector<QString> colunas;
        QString sql;
    };
    static constexpr std::size_t kMaximo = 512;
    std::unordered_map<std::size_t, std::vector<Entrada>> m_entradas;
    std::size_t m_quantidade = 0;
};

TextosDoMapeador& textosDoMapeador()
{
    static TextosDoMapeador textos;
    return textos;
}

/// Runs a prepared statement with its values; raises `Erro` with the driver's reason.
std::shared_ptr<QSqlQuery> executa(TSQLConnection& c, const QString& sql, const QVariantList& valores)
{
    TOrvikORM::rastreia(sql, valores);
    confereValoresParaGravar(valores);
    std::shared_ptr<QSqlQuery> consulta = c.preparado(sql);
    vinculaPosicionais(*consulta, valores);
    c.executa(*consulta, sql);
    return consulta;
}

/// The first column of the first row of a statement text run without parameters.
int inteiroDe(TSQLConnection& c, const QString& sql)
{
    const auto consulta = executa(c, sql, {});
    const int valor = proximaLinha(*consulta) ? consulta->value(0).toInt() : 0;
    consulta->finish();
    return valor;
}

int insereELeChave(TSQLConnection& c, Dialeto::Chave comoChave, const QString& sql, const QVariantList& valores, const QString& tabela,
                    bool leChave);

/// Insert with the columns given and the new key learnt the dialect's way. An insert whose key
/// the database must generate and that yields none fails (inside a file, the whole file).
/// `leChave` false: the caller gives the key itself and needs none back (nothing is asked for it
/// where asking costs a statement).
int insere(TSQLConnection& c, const Dialeto& dialeto, Dialeto::Chave comoChave, const QString& tabela,
           const std::vector<ValorColuna>& colunas, bool leChave = true)
{
    if (comoChave == Dialeto::Chave::Nenhuma)
        throw Erro(QStringLiteral("Gravação em %1 recusada: o banco \"%2\" não sabe devolver a chave gravada")
                       .arg(tabela, dialeto.nome()));
    QVariantList valores;
    valores.reserve(static_cast<qsizetype>(colunas.size()));
    for (const ValorColuna& c : colunas)
        valores << c.valor;
    const QString sql = textosDoMapeador().texto(&dialeto, static_cast<int>(comoChave), tabela, QString(), colunas, [&] {
        QString texto;
        if (colunas.empty()) {
            texto = dialeto.insertSemColunas(tabela);
        } else {
            texto = QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (");
            for (std::size_t i = 0; i < colunas.size(); ++i) {
                if (i > 0)
                    texto += QStringView(u", ");
                texto += colunas[i].coluna;
            }
            texto += QStringView(u") VALUES (");
            for (std::size_t i = 0; i < colunas.size(); ++i)
                texto += i > 0 ? QStringView(u", ?") : QStringView(u"?");
            texto += u')';
        }
        if (comoChave == Dialeto::Chave::Returning)
            texto += QStringLiteral(" RETURNING ID");
        return texto;
    });
    const int chave = insereELeChave(c, comoChave, sql, valores, tabela, leChave);
    if (chave > 0)
        return chave;
    // A key given with the columns is the row's key, whatever the database reports.
    for (const ValorColuna& c : colunas) {
        if (c.coluna == u"ID")
            return chave;
    }
    const QString motivo = QStringLiteral("A gravação em %1 não devolveu a chave gerada pelo banco").arg(tabela);
    if (c.transacaoArquivo())
        falhaDoArquivo(c, motivo);
    throw Erro(motivo);
}

int insereELeChave(TSQLConnection& c, Dialeto::Chave comoChave, const QString& sql, const QVariantList& valores, const QString& tabela,
                    bool leChave)
{
    switch (comoChave) {
    case Dialeto::Chave::Returning: {
        try {
            const auto consulta = executa(c, sql, valores);
            if (!proximaLinha(*consulta))
                throw Erro(QStringLiteral("O banco não devolveu a chave gravada [") + sql + u']');
            const int chave = consulta->value(0).toInt();
            consulta->finish();
            return chave;
        } catch (const Erro& erro) {
            c.alerta(QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : ") +
                                QStringLiteral("\n\nMensagem : ") + erro.mensagem());
            throw;
        }
    }
    case Dialeto::Chave::LastInsertId: {
        // The client library holds the key the insert generated (what "select LAST_INSERT_ID()"
        // would report after it): no statement is sent for it.
        const ResultadoComando feito = ExecutaComandoPosicional(c, sql, valores);
        const QVariant gerada = leChave ? feito.chaveGerada() : QVariant();
        bool ok = false;
        const qlonglong chave = gerada.toLongLong(&ok);
        return ok && chave > 0 && chave <= INT_MAX ? static_cast<int>(chave) : 0;
    }
    case Dialeto::Chave::MaxId:
        ExecutaComandoPosicional(c, sql, valores);
        return inteiroDe(c, QStringLiteral("select Max(id) as id from ") + tabela);
    case Dialeto::Chave::Nenhuma:
        break;
    }
    return 0;
}

/// "UPDATE <table> SET a = ?, ... WHERE <key> = ?"; nothing to set means nothing to run.
bool atualiza(TSQLConnection& c, const TDescritor& descritor, const std::vector<ValorColuna>& colunas, const QVariant& chave)
{
    if (colunas.empty())
        return true;
    const QString& tabela = tabelaDe(descritor).Name;
    const QString& campoChave = chaveDe(descritor).id()->NameField;
    QVariantList valores;
    valores.reserve(static_cast<qsizetype>(colunas.size()) + 1);
    for (const ValorColuna& c : colunas)
        valores << c.valor;
    valores << chave;
    constexpr int kAtualizacao = -1;  // apart from the insert kinds
    const QString sql = textosDoMapeador().texto(nullptr, kAtualizacao, tabela, campoChave, colunas, [&] {
        QString texto = QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ");
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            if (i > 0)
                texto += QStringView(u", ");
            texto += colunas[i].coluna;
            texto += QStringView(u" = ?");
        }
        return texto + QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = ?");
    });
    ExecutaComandoPosicional(c, sql, valores);
    return true;
}

bool ehDataHora(const TPropriedade& p)
{
    return p.Tipo == TTipoValor::Flutuante && p.NomeTipo.compare(QStringLiteral("tdatetime"), Qt::CaseInsensitive) == 0;
}

/// A date-time property's value (days since 30/12/1899) as "yyyy-mm-dd".
QString dataDoValor(double dias)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(dias))).toString(QStringLiteral("yyyy-MM-dd"));
}

std::unique_ptr<TDBXReader> abreLeitor(TSQLConnection& c, const QString& sql)
{
    TOrvikORM::rastreia(sql, {});
    auto consulta = std::make_shared<QSqlQuery>(c.banco());
    consulta->setForwardOnly(true);
    c.executa(*consulta, sql, &sql);
    return std::make_unique<TDBXReader>(std::move(consulta));
}

/// The queries that give no reader instead of raising still leave a program-log line.
std::unique_ptr<TDBXReader> leitorOuNada(TSQLConnection& c, const QString& sql)
{
    try {
        return abreLeitor(c, sql);
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta sem resultado: ") + erro.mensagem());
        return nullptr;
    }
}

}  // namespace

// ---- Reader -------------------------------------------------------------------------------

TDBXReader::TDBXReader(std::shared_ptr<QSqlQuery> consulta) : m_consulta(std::move(consulta)) {}

const std::vector<QString>& TDBXReader::colunas() const
{
    if (!m_colunasLidas) {
        const QSqlRecord registro = m_consulta->record();
        for (int i = 0; i < registro.count(); ++i)
            m_colunas.push_back(registro.fieldName(i));
        m_colunasLidas = true;
    }
    return m_colunas;
}

TDBXReader::~TDBXReader()
{
    if (m_consulta)
        m_consulta->finish();
}

bool TDBXReader::Next()
{
    return proximaLinha(*m_consulta);
}

int TDBXReader::ColumnCount() const
{
    return static_cast<int>(colunas().size());
}

QString TDBXReader::ColumnName(int indice) const
{
    return indice >= 0 && indice < ColumnCount() ? colunas()[static_cast<std::size_t>(indice)] : QString();
}

QVariant TDBXReader::Value(int indice) const
{
    return m_consulta->value(indice);
}

QVariant TDBXReader::Value(const QString& nome) const
{
    const std::vector<QString>& nomes = colunas();
    for (std::size_t i = 0; i < nomes.size(); ++i) {
        if (nomes[i].compare(nome, Qt::CaseInsensitive) == 0)
            return m_consulta->value(static_cast<int>(i));
    }
    return {};
}

// ---- Writes -------------------------------------------------------------------------------

int TOrvikORM::Inserir(TSQLConnection& conexao, const TVO& pObjeto)
{
    const Dialeto& dialeto = conexao.dialeto();
    return insere(conexao, dialeto, dialeto.chaveInserir(), tabelaDe(pObjeto.Descritor()).Name,
                  colunasDoObjeto(dialeto, pObjeto));
}

std::vector<TColunaGravada> TOrvikORM::ColunasParaInserir(const Dialeto& dialeto, const TVO& pObjeto, std::optional<int> Id)
{
    std::vector<ValorColuna> colunas = colunasDoObjeto(dialeto, pObjeto);
    if (Id) {
        // The key first, then the object's columns (room for the key is kept at their front).
        static const QString kChave = QStringLiteral("ID");
        colunas.insert(colunas.begin(), {kChave, dialeto.bindNumeros() ? QVariant(*Id) : QVariant(QString::number(*Id))});
    }
    return colunas;
}

int TOrvikORM::InserirComId(TSQLConnection& conexao, const TVO& pObjeto, int Id)
{
    const Dialeto& dialeto = conexao.dialeto();
    insere(conexao, dialeto, dialeto.chaveInserir(), tabelaDe(pObjeto.Descritor()).Name, ColunasParaInserir(dialeto, pObjeto, Id), false);
    // The key stored is the one given, whatever the database reports as last generated.
    return dialeto.chaveInserir() == Dialeto::Chave::Nenhuma ? 0 : Id;
}

bool TOrvikORM::Alterar(TSQLConnection& conexao, const TVO& pObjeto)
{
    const TDescritor& descritor = pObjeto.Descritor();
    const TPropriedade& chave = chaveDe(descritor);
    // Inside a file a closed connection is a file that failed: opening it again would write in
    // autocommit (the connection refuses that).
    if (!conexao.Connected() && !conexao.transacaoArquivo()) {
        try {
            conexao.Open();
        } catch (const Erro& erro) {
            // The update itself decides: it fails or succeeds on its own.
            escreveLogPrograma(QStringLiteral("Reconexão antes da alteração falhou: ") + erro.mensagem());
        }
    }
    const Dialeto& dialeto = conexao.dialeto();
    return atualiza(conexao, descritor, colunasDoObjeto(dialeto, pObjeto), valorDaChave(dialeto, chave, pObjeto));
}

bool TOrvikORM::Excluir(TSQLConnection& conexao, const TVO& pObjeto)
{
    const TDescritor& descritor = pObjeto.Descritor();
    const TPropriedade& chave = chaveDe(descritor);
    const Dialeto& dialeto = conexao.dialeto();
    const QString sql = QStringLiteral("DELETE FROM ") + tabelaDe(descritor).Name + QStringLiteral(" WHERE ") +
                        chave.id()->NameField + QStringLiteral(" = ?");
    ExecutaComandoPosicional(conexao, sql, {valorDaChave(dialeto, chave, pObjeto)});
    return true;
}

bool TOrvikORM::UpdateSimples(TSQLConnection& conexao, const QString& pStringUpdate)
{
    ExecutaTextoSql(conexao, pStringUpdate);
    return true;
}

int TOrvikORM::Inserir2(TSQLConnection& conexao, const TVO& pObjeto)
{
    const Dialeto& dialeto = conexao.dialeto();
    std::vector<ValorColuna> colunas;
    for (const TPropriedade& p : pObjeto.Descritor().Propriedades) {
        const QVariant valor = p.Le(pObjeto);
        if (const TId* id = p.id()) {
            if (valor.toLongLong() != 0)
                colunas.push_back({id->NameField, valor.toLongLong()});
            continue;
        }
        const TColumn* coluna = p.coluna();
        if (!coluna || coluna->Transiente)
            continue;
        switch (p.Tipo) {
        case TTipoValor::Inteiro:
        case TTipoValor::Inteiro64:
            if (valor.toLongLong() != 0)
                colunas.push_back({coluna->Name, valor.toLongLong()});
            break;
        case TTipoValor::Texto:
            if (!valor.toString().isEmpty())
                colunas.push_back({coluna->Name, valor.toString()});
            break;
        case TTipoValor::Flutuante:
            if (ehDataHora(p))
                colunas.push_back({coluna->Name, valor.toDouble() <= 0 ? kNulo : QVariant(dataDoValor(valor.toDouble()))});
            else
                colunas.push_back({coluna->Name, QString::number(valor.toDouble(), 'f', 6)});
            break;
        default:
            colunas.push_back({coluna->Name, TextoDaPropriedade(p, pObjeto)});
            break;
        }
    }
    return insere(conexao, dialeto, dialeto.chaveInserir2(), tabelaDe(pObjeto.Descritor()).Name, colunas);
}

bool TOrvikORM::Alterar2(TSQLConnection& conexao, const TVO& pObjeto)
{
    const TDescritor& descritor = pObjeto.Descritor();
    const TPropriedade& chave = chaveDe(descritor);
    std::vector<ValorColuna> colunas;
    for (const TPropriedade& p : descritor.Propriedades) {
        const TColumn* coluna = p.coluna();
        if (!coluna || coluna->Transiente)
            continue;
        const QVariant valor = p.Le(pObjeto);
        QVariant escrito;
        switch (p.Tipo) {
        case TTipoValor::Inteiro:
        case TTipoValor::Inteiro64:
            escrito = valor.toLongLong() == 0 ? kNulo : QVariant(TextoDaPropriedade(p, pObjeto));
            break;
        case TTipoValor::Texto:
            escrito = valor.toString().isEmpty() ? kNulo : QVariant(valor.toString());
            break;
        case TTipoValor::Flutuante:
            if (valor.toDouble() == 0)
                escrito = kNulo;
            else if (ehDataHora(p))
                escrito = dataDoValor(valor.toDouble());
            else
                escrito = QString::number(valor.toDouble(), 'f', 6);
            break;
        default:
            escrito = TextoDaPropriedade(p, pObjeto);
            break;
        }
        colunas.push_back({coluna->Name, escrito});
    }
    return atualiza(conexao, descritor, colunas, TextoDaPropriedade(chave, pObjeto));
}

// ---- Queries ------------------------------------------------------------------------------

std::unique_ptr<TDBXReader> TOrvikORM::Consultar(TSQLConnection& conexao, std::unique_ptr<TVO> pObjeto, const QString& pFiltro, int pPagina)
{
    if (!pObjeto)
        return nullptr;
    const TTable* tabela = pObjeto->Descritor().tabela();
    pObjeto.reset();  // the probe only names the table
    if (!tabela) {
        escreveLogPrograma(QStringLiteral("Consulta sem resultado: objeto sem tabela"));
        return nullptr;
    }
    try {
        return leitorOuNada(conexao, conexao.dialeto().consultaObjeto(tabela->Name, pFiltro, pPagina));
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta sem resultado: ") + erro.mensagem());
        return nullptr;
    }
}

std::unique_ptr<TDBXReader> TOrvikORM::Consultar(TSQLConnection& conexao, const QString& pConsulta, const QString& pFiltro,
                                                 int pPagina)
{
    return leitorOuNada(conexao, conexao.dialeto().consultaTexto(pConsulta, pFiltro, pPagina));
}

std::unique_ptr<TDBXReader> TOrvikORM::Consultar2(TSQLConnection& conexao, const TVO& pObjeto, const QString& pFiltro, const QString& pPagina,
                                                  std::unique_ptr<TDBXCommand>& pDBXCommand)
{
    const std::optional<int> pagina = textoParaInteiro(pPagina);
    if (!pagina)
        throw Erro(QStringLiteral("'%1' não é um número de página válido").arg(pPagina));
    QString sql = conexao.dialeto().consulta2(tabelaDe(pObjeto.Descritor()).Name, pFiltro, *pagina);
    sql.remove(u'[');
    sql.remove(u']');
    rastreia(sql, {});
    TSQLConnection& c = conexao;
    auto consulta = std::make_shared<QSqlQuery>(c.banco());
    consulta->setForwardOnly(true);
    pDBXCommand = std::make_unique<TDBXCommand>(sql, consulta);
    c.executa(*consulta, sql, &sql);
    return std::make_unique<TDBXReader>(std::move(consulta));
}

std::unique_ptr<TDBXReader> TOrvikORM::ConsultaSimples(TSQLConnection& conexao, const QString& pStringConsulta)
{
    try {
        return leitorOuNada(conexao, pStringConsulta);
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta sem resultado: ") + erro.mensagem());
        return nullptr;
    }
}

void TOrvikORM::defineRastreio(Rastreio r, void* contexto)
{
    rastreio = r;
    contextoRastreio = contexto;
}

void TOrvikORM::rastreia(const QString& sql, const QVariantList& valores)
{
    if (rastreio)
        rastreio(sql, valores, contextoRastreio);
}
