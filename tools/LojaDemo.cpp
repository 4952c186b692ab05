// The sample store of the demo (tools/demo.sh): a small store database, built from the program's
// own schema, and the report of what a few import passes did to it. The database is the one a
// parameter file of the program names (Firebird_DBExpress_conn.txt: the embedded engine or a
// server; MySQL_DBExpress_conn.txt: a MySQL/MariaDB server), opened as the program opens it.
// Also writes the sample interchange files kept in data/.
//
//   quibral-loja-demo cria PARAMETROS RAIZ/         schema and sample rows into an empty database
//   quibral-loja-demo estoque PARAMETROS            stock rows (PONTO_PEDIDO), one per line
//   quibral-loja-demo relatorio PARAMETROS RAIZ/ AMOSTRAS ESTOQUE_ANTES LOG_PROGRAMA
//   quibral-loja-demo arquivos PASTA                the sample interchange files
#include "importing/LayoutsCadastro.h"
#include "importing/LayoutsMovimento.h"
#include "platform/ArquivoTexto.h"
#include "platform/Windows1252.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "schema/Esquema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace {

QTextStream saida(stdout);

[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

// ---- The sample catalogue ------------------------------------------------------------------

/// Products of every kind the stock rules tell apart.
struct Produto {
    int id;
    const char* nome;
    int tipoProduto;       // 1 goods, 2 service
    const char* tipoBaixa; // 0 itself, 1 components only, 2 itself and components, 3 nothing
    double preco;
};

const Produto kProdutos[] = {
    {101, "Arroz tipo 1 5 kg", 1, "0", 24.90},
    {102, "Feijão carioca 1 kg", 1, "0", 8.49},
    {103, "Óleo de soja 900 ml", 1, "0", 7.99},
    {104, "Cesta básica (kit)", 1, "1", 99.00},
    {105, "Kit churrasco", 1, "2", 59.90},
    {106, "Carvão vegetal 5 kg", 1, "0", 21.00},
    {107, "Sal grosso 1 kg", 1, "0", 4.50},
    {108, "Embalagem para presente", 1, "3", 2.00},
    {109, "Serviço de entrega", 2, "1", 10.00},
};

/// Technical sheets: a composite and, per unit of it, its components.
struct Componente {
    int composto;
    int componente;
    double quantidade;
};

const Componente kFichas[] = {
    {104, 101, 1}, {104, 102, 2}, {104, 103, 2},  // the basket takes its components only
    {105, 106, 1}, {105, 107, 2},                 // the barbecue kit takes itself and them
};

constexpr int kEmpresaLoja = 1;
constexpr int kEmpresaOutra = 2;
constexpr int kLocalLoja = 1;
constexpr int kLocalDeposito = 2;

/// The order already in the store that the sample "Can" file cancels.
const char* const kUidPedidoCancelado = "LOJA1-CX2-000077";

// ---- Database ------------------------------------------------------------------------------

class Banco {
public:
    /// Opens the database that the parameter file `parametros` names; its name says the kind
    /// ("MySQL_DBExpress_conn.txt", "Firebird_DBExpress_conn.txt").
    explicit Banco(const QString& parametros) : m_conexao(QStringLiteral("demo"))
    {
        const QString nome = QFileInfo(parametros).fileName();
        const QString sufixo = QStringLiteral("_DBExpress_conn.txt");
        const DriverInfo* driver = nome.endsWith(sufixo) ? procuraDriver(nome.chopped(sufixo.size())) : nullptr;
        if (!driver || driver->qtDriver.isEmpty())
            falha(QStringLiteral("%1 is not a parameter file of a database this program opens").arg(parametros));
        m_conexao.configuraDriver(*driver);
        m_conexao.defineParametros(leLinhasDeTexto(parametros));
        m_conexao.Open();
        m_db = m_conexao.banco();
        m_dialeto = &Dialeto::doBanco(driver->databaseName);
    }
    ~Banco()
    {
        m_db = QSqlDatabase();
        m_conexao.Close();
    }

    const Dialeto& dialeto() const { return *m_dialeto; }
    bool mysql() const { return m_dialeto->nome() == u"MySQL"; }

    void executa(const QString& sql, const QVariantList& valores = {})
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            falha(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
        for (qsizetype i = 0; i < valores.size(); ++i)
            q.bindValue(static_cast<int>(i), valores[i]);
        if (!q.exec())
            falha(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
    }

    std::vector<QSqlRecord> linhas(const QString& sql)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(sql))
            falha(QStringLiteral("%1: %2").arg(sql, q.lastError().text()));
        std::vector<QSqlRecord> resultado;
        while (q.next())
            resultado.push_back(q.record());
        return resultado;
    }

    QVariant valor(const QString& sql)
    {
        const auto r = linhas(sql);
        return r.empty() ? QVariant() : r.front().value(0);
    }

private:
    TSQLConnection m_conexao;
    QSqlDatabase m_db;
    const Dialeto* m_dialeto = nullptr;
};

void criaLoja(const QString& arquivo, QString raiz)
{
    if (!raiz.endsWith(u'/'))
        raiz += u'/';
    if (QDir::isRelativePath(raiz))
        falha(QStringLiteral("the exchange root must be an absolute path: %1").arg(raiz));

    Banco banco(arquivo);
    for (const TabelaDdl& tabela : esquemaDaLoja())
        banco.executa(criaTabelaSql(tabela, banco.dialeto()));
    // Rows below carry keys of their own; the imports' generated keys start above them.
    for (const char* tabela : {"PESSOA", "PRODUTO_EMPRESA"})
        banco.executa((banco.mysql() ? QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = 1000")
                                     : QStringLiteral("ALTER TABLE %1 ALTER COLUMN ID RESTART WITH 1000"))
                          .arg(QLatin1String(tabela)));

    banco.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, ?, '2')"), {raiz});
    banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES "
                                 "(1, 'Mercado Quibral Ltda - Loja Centro', 'Quibral Centro', 'Curitiba', 'PR')"));
    banco.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL, NOME_FANTASIA, CIDADE, UF) VALUES "
                                 "(2, 'Mercado Quibral Ltda - Loja Bairro', 'Quibral Bairro', 'Curitiba', 'PR')"));
    // Position 9 of DIVERSOS: stock per location on; 10 and 11 (colour and size breakdown) off.
    banco.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (1, 1, 'NNNNNNNNSNN')"));
    banco.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (2, 2, 'NNNNNNNNSNN')"));

    banco.executa(QStringLiteral("INSERT INTO UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) VALUES (1, 'UN', 'Unidade', 'N')"));
    banco.executa(QStringLiteral("INSERT INTO UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) VALUES (2, 'KG', 'Quilograma', 'S')"));
    banco.executa(QStringLiteral("INSERT INTO GRUPO_TRIBUTARIO (ID, ID_EMPRESA, DESCRICAO) VALUES (1, 1, 'Tributação normal')"));
    banco.executa(QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO, ID_UNIDADE_PRODUTO) VALUES (1, 'Mercearia', 1)"));
    banco.executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (1, 'U')"));

    banco.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, CLIENTE) VALUES (5, 'Consumidor final', 'S')"));
    banco.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, CPF_CNPJ, FORNECEDOR) VALUES "
                                 "(6, 'Distribuidora Paraná Ltda', '11222333000181', 'S')"));

    int chaveProdutoEmpresa = 1;
    for (const Produto& p : kProdutos) {
        banco.executa(QStringLiteral("INSERT INTO PRODUTO (ID, NOME, TIPO_PRODUTO, TIPO_BAIXA, VALOR_VENDA, ID_GRUPO, "
                                     "ID_UNIDADE_PRODUTO) VALUES (?, ?, ?, ?, ?, 1, 1)"),
                      {p.id, QString::fromUtf8(p.nome), p.tipoProduto, QString::fromLatin1(p.tipoBaixa), p.preco});
        for (int empresa : {kEmpresaLoja, kEmpresaOutra}) {
            const double estoque = empresa == kEmpresaLoja ? 100 : 40;
            banco.executa(QStringLiteral("INSERT INTO PRODUTO_EMPRESA (ID, ID_PRODUTO, ID_EMPRESA, NOME, VALOR_VENDA, "
                                         "PONTO_PEDIDO) VALUES (?, ?, ?, ?, ?, ?)"),
                          {chaveProdutoEmpresa++, p.id, empresa, QString::fromUtf8(p.nome), p.preco, estoque});
        }
        for (const auto& [empresa, local, estoque] :
             {std::tuple{kEmpresaLoja, kLocalLoja, 50.0}, std::tuple{kEmpresaLoja, kLocalDeposito, 50.0},
              std::tuple{kEmpresaOutra, kLocalLoja, 40.0}})
            banco.executa(QStringLiteral("INSERT INTO PRODUTO_LOCAL (ID_EMPRESA, ID_LOCAL, ID_PRODUTO, ID_COR, ID_TAMANHO, "
                                         "PONTO_PEDIDO) VALUES (?, ?, ?, 1, 1, ?)"),
                          {empresa, local, p.id, estoque});
    }
    for (const Componente& c : kFichas)
        banco.executa(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (?, ?, ?)"),
                      {c.composto, c.componente, c.quantidade});

    // An order imported earlier (2 of product 102 from the shop floor), cancelled by the sample "Can" file.
    banco.executa(QStringLiteral("INSERT INTO ORCAMENTO_PEDIDO_VENDA_CAB (ID_PESSOA, CODIGO, DATA_CADASTRO, VALOR_TOTAL, "
                                 "ID_EMPRESA, UID, ID_KLOV, SINCRONIZADO) VALUES (5, '77', ?, 16.98, 1, ?, '77', 'S')"),
                  {QStringLiteral("02/05/2024"), QString::fromLatin1(kUidPedidoCancelado)});
    const int cabecalho = banco.valor(QStringLiteral("SELECT ID FROM ORCAMENTO_PEDIDO_VENDA_CAB WHERE UID = '%1'")
                                          .arg(QLatin1String(kUidPedidoCancelado)))
                              .toInt();
    banco.executa(QStringLiteral("INSERT INTO ORCAMENTO_PEDIDO_VENDA_DET (ID_PRODUTO, ID_ORCAMENTO_VENDA_CABECALHO, QUANTIDADE, "
                                 "VALOR_UNITARIO, VALOR_TOTAL, ID_LOCAL, SINCRONIZADO) VALUES (102, ?, 2, 8.49, 16.98, 1, 'S')"),
                  {cabecalho});
    banco.executa(QStringLiteral("INSERT INTO TOTAL_TIPO_PGTO (ID_ORCAMENTO_PEDIDO_VENDA_CAB, ID_CONDICOES_PAGAMENTO, VALOR, "
                                 "ID_EMPRESA, SINCRONIZADO) VALUES (?, 1, 16.98, 1, 'S')"),
                  {cabecalho});
    saida << "sample store created in the database of " << arquivo << " (exchange root " << raiz << ")\n";
}

// ---- Stock ---------------------------------------------------------------------------------

/// "E1/P101" (company stock) and "L1/2/P101" (location 2 of company 1), by product name.
std::map<QString, double> leEstoque(Banco& banco)
{
    std::map<QString, double> estoque;
    for (const QSqlRecord& r : banco.linhas(QStringLiteral("SELECT ID_EMPRESA, ID_PRODUTO, PONTO_PEDIDO FROM PRODUTO_EMPRESA")))
        estoque[QStringLiteral("E%1/P%2").arg(r.value(0).toInt()).arg(r.value(1).toInt())] = r.value(2).toDouble();
    for (const QSqlRecord& r : banco.linhas(QStringLiteral("SELECT ID_EMPRESA, ID_LOCAL, ID_PRODUTO, ID_COR, ID_TAMANHO, "
                                                           "PONTO_PEDIDO FROM PRODUTO_LOCAL")))
        estoque[QStringLiteral("L%1/%2/P%3/%4/%5")
                    .arg(r.value(0).toInt())
                    .arg(r.value(1).toInt())
                    .arg(r.value(2).toInt())
                    .arg(r.value(3).toInt())
                    .arg(r.value(4).toInt())] = r.value(5).toDouble();
    return estoque;
}

void mostraEstoque(const QString& arquivo)
{
    Banco banco(arquivo);
    for (const auto& [chave, valor] : leEstoque(banco))
        saida << chave << '\t' << QString::number(valor, 'f', 3) << '\n';
}

std::map<QString, double> leEstoqueSalvo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        falha(QStringLiteral("cannot read %1: %2").arg(caminho, arquivo.errorString()));
    std::map<QString, double> estoque;
    while (!arquivo.atEnd()) {
        const QStringList partes = QString::fromUtf8(arquivo.readLine()).trimmed().split(u'\t');
        if (partes.size() == 2)
            estoque[partes[0]] = partes[1].toDouble();
    }
    return estoque;
}

// ---- Report --------------------------------------------------------------------------------

QString corta(QString texto, int largura)
{
    texto.replace(u'\r', u' ').replace(u'\n', u' ');
    return texto.size() <= largura ? texto : texto.left(largura - 3) + QStringLiteral("...");
}

QStringList linhasDoArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas;
    for (const QByteArray& bruta : arquivo.readAll().split('\n')) {
        QByteArray limpa = bruta;
        limpa.replace("\r", "");
        if (!limpa.trimmed().isEmpty())
            linhas << decodificaWindows1252(limpa);
    }
    return linhas;
}

/// The products that the order and movement lines of a file name (field ID_PRODUTO).
std::set<int> produtosDoArquivo(const QString& caminho)
{
    std::set<int> produtos;
    for (const QString& linha : linhasDoArquivo(caminho)) {
        const QStringList campos = linha.split(u'|');
        if (campos[0] == u"PEDIDO_ITEM" && campos.size() > 3)
            produtos.insert(campos[3].toInt());
        else if (campos[0] == u"TRANSFDET" && campos.size() > 4)
            produtos.insert(campos[4].toInt());  // field 1 is not used; the layout starts at field 2
    }
    return produtos;
}

void relatorio(const QString& arquivoBanco, QString raiz, const QString& amostras, const QString& estoqueAntes,
               const QString& logPrograma)
{
    if (!raiz.endsWith(u'/'))
        raiz += u'/';
    const QString troca = raiz + QStringLiteral("EMPRESA1/");
    const QStringList enviados = QDir(amostras).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    const QStringList restantes = QDir(troca).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList log;
    {
        QFile arquivo(logPrograma);
        if (arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
            log = QString::fromUtf8(arquivo.readAll()).split(u'\n');
    }

    Banco banco(arquivoBanco);
    std::set<int> tocados;

    saida << "\n== Files imported (deleted from " << troca << ")\n";
    int importados = 0;
    for (const QString& nome : enviados) {
        tocados.merge(produtosDoArquivo(amostras + u'/' + nome));
        if (!restantes.contains(nome)) {
            saida << "  " << nome << '\n';
            ++importados;
        }
    }
    saida << "  " << importados << " of " << enviados.size() << " files\n";

    saida << "\n== Files left in the exchange folder, with the reason\n";
    const auto registros = banco.linhas(QStringLiteral("SELECT DATA_IMPORTACAO, HORA_IMPORTACAO, LOG_ERRO FROM LOG_IMPORTACAO ORDER BY ID"));
    if (restantes.isEmpty())
        saida << "  none\n";
    for (const QString& nome : restantes) {
        saida << "  " << nome << '\n';
        // The import log holds the text of the record that failed, as the store sees it.
        const QStringList linhas = linhasDoArquivo(troca + nome);
        std::set<QString> vistos;
        for (const QSqlRecord& r : registros) {
            const QString texto = r.value(2).toString();
            bool doArquivo = false;
            for (const QString& linha : linhas)
                doArquivo = doArquivo || (!texto.isEmpty() && linha.contains(texto.left(200)));
            if (doArquivo && vistos.insert(texto).second)
                saida << "    LOG_IMPORTACAO: " << corta(texto, 100) << '\n';
        }
        // The program log says why, in words.
        std::set<QString> motivos;
        for (const QString& linha : log) {
            const QString texto = linha.section(QStringLiteral(" quibral: "), 1);
            const bool doArquivo = texto.startsWith(QStringLiteral("Importação de")) && texto.contains(nome);
            const bool deRegistro = texto.startsWith(QStringLiteral("Registro")) || texto.startsWith(QStringLiteral("Cabeçalho"));
            if ((doArquivo || deRegistro) && motivos.insert(texto).second)
                saida << "    program log: " << corta(doArquivo ? texto.section(QStringLiteral(": "), 1) : texto, 110) << '\n';
        }
    }
    saida << "  LOG_IMPORTACAO holds " << registros.size() << " row(s)\n";

    saida << "\n== Rows per table\n";
    for (const TabelaDdl& tabela : esquemaDaLoja()) {
        const int linhas = banco.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela.nome).toInt();
        saida << "  " << QString(tabela.nome).leftJustified(28, u' ') << QString::number(linhas).rightJustified(5) << '\n';
    }

    saida << "\n== Stock (PONTO_PEDIDO) before -> after, for the products the files name or the import moved\n";
    saida << "   (E<company>/P<product>: company stock; L<company>/<location>/P<product>/<colour>/<size>: location stock)\n";
    const std::map<QString, double> antes = leEstoqueSalvo(estoqueAntes);
    const std::map<QString, double> depois = leEstoque(banco);
    std::map<int, QString> nomes;
    for (const QSqlRecord& r : banco.linhas(QStringLiteral("SELECT ID, NOME FROM PRODUTO")))
        nomes[r.value(0).toInt()] = r.value(1).toString();
    for (const auto& [chave, valor] : depois) {
        const auto anterior = antes.find(chave);
        const double era = anterior == antes.end() ? 0.0 : anterior->second;
        const int produto = chave.section(u'P', 1).section(u'/', 0, 0).toInt();
        const bool mudou = std::abs(valor - era) > 1e-9;
        if (!mudou && !tocados.count(produto))
            continue;
        saida << "  " << chave.leftJustified(14, u' ') << QString::number(era, 'f', 3).rightJustified(9) << " -> "
              << QString::number(valor, 'f', 3).rightJustified(9) << (mudou ? "  " : "  (unchanged) ")
              << nomes[produto] << '\n';
    }
}

// ---- Sample interchange files ----------------------------------------------------------------

/// A record line for a layout: tag, then every field of the layout followed by "|". Fields not
/// given are empty, except required numbers, which get "0".
QString registro(const QString& tag, const TLayout& layout, const QMap<QString, QString>& valores)
{
    QString linha = tag + u'|';
    for (const TCampo& campo : layout.campos()) {
        const QString coluna = QString::fromLatin1(campo.coluna);
        QString valor = valores.value(coluna);
        if (!valores.contains(coluna) &&
            (campo.conversao == TConversao::DecimalObrigatorio || campo.conversao == TConversao::InteiroObrigatorio))
            valor = QStringLiteral("0");
        linha += valor + u'|';
    }
    return linha;
}

void escreveArquivo(const QString& pasta, const QString& nome, const QStringList& linhas)
{
    QFile arquivo(pasta + u'/' + nome);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        falha(QStringLiteral("cannot write %1: %2").arg(arquivo.fileName(), arquivo.errorString()));
    // Windows-1252 with CR LF, as the tills write them.
    for (const QString& linha : linhas)
        arquivo.write(codificaWindows1252(linha) + "\r\n");
    saida << "  " << nome << '\n';
}

using Campos = QMap<QString, QString>;

QString pedido(const QString& tag, const QString& uid, Campos c)
{
    c.insert(QStringLiteral("UID"), uid);
    if (!c.contains(QStringLiteral("ID_EMPRESA")))
        c.insert(QStringLiteral("ID_EMPRESA"), QStringLiteral("1"));
    c.insert(QStringLiteral("DATA_CADASTRO"), QStringLiteral("10/05/2024"));
    c.insert(QStringLiteral("DATA_PREVISTA_ENTREGA"), QStringLiteral("10/05/2024"));
    c.insert(QStringLiteral("DATA_SAIDA"), QStringLiteral("10/05/2024"));
    c.insert(QStringLiteral("VALIDADE"), QStringLiteral("0"));
    c.insert(QStringLiteral("SINCRONIZADO"), QStringLiteral("N"));
    return registro(tag, layoutPedido(), c);
}

QString item(int id, int produto, const QString& quantidade, const QString& unitario, const QString& total, int local)
{
    return registro(QStringLiteral("PEDIDO_ITEM"), layoutPedidoItem(),
                    {{QStringLiteral("ID"), QString::number(id)},
                     {QStringLiteral("ID_PRODUTO"), QString::number(produto)},
                     {QStringLiteral("QUANTIDADE"), quantidade},
                     {QStringLiteral("VALOR_UNITARIO"), unitario},
                     {QStringLiteral("VALOR_SUBTOTAL"), total},
                     {QStringLiteral("VALOR_TOTAL"), total},
                     {QStringLiteral("QTD_A_FATURAR"), quantidade},
                     {QStringLiteral("ID_LOCAL"), QString::number(local)},
                     {QStringLiteral("FATOR_CONVERSAO"), QStringLiteral("1")},
                     {QStringLiteral("NUMERO_ITEM"), QString::number(id % 100)},
                     {QStringLiteral("UID"), QStringLiteral("IT-%1").arg(id)}});
}

QString pagamento(int id, int condicao, const QString& valor)
{
    return registro(QStringLiteral("PEDIDO_PGTO"), layoutPedidoPgto(),
                    {{QStringLiteral("ID"), QString::number(id)},
                     {QStringLiteral("ID_CONDICOES_PAGAMENTO"), QString::number(condicao)},
                     {QStringLiteral("VALOR"), valor},
                     {QStringLiteral("DATA"), QStringLiteral("10/05/2024")},
                     {QStringLiteral("ID_EMPRESA"), QStringLiteral("1")},
                     {QStringLiteral("QTD_PARCELA"), QStringLiteral("1")},
                     {QStringLiteral("UID"), QStringLiteral("PG-%1").arg(id)}});
}

QString transf(const QString& uid, const char* tipo, int empresa, int empresaDestino, int origem, int destino, const QString& total)
{
    return registro(QStringLiteral("TRANSF"), layoutTransf(),
                    {{QStringLiteral("UID"), uid},
                     {QStringLiteral("ID"), QStringLiteral("31")},
                     {QStringLiteral("DATA"), QStringLiteral("10/05/2024")},
                     {QStringLiteral("ID_FORNECEDOR"), QStringLiteral("6")},
                     {QStringLiteral("DOC"), uid.right(6)},
                     {QStringLiteral("TIPO_MOV"), QLatin1String(tipo)},
                     {QStringLiteral("TOTAL_PEDIDO"), total},
                     {QStringLiteral("ID_EMPRESA"), QString::number(empresa)},
                     {QStringLiteral("ID_EMPRESA_DESTINO"), QString::number(empresaDestino)},
                     {QStringLiteral("ID_LOCAL_ORIGEM"), QString::number(origem)},
                     {QStringLiteral("ID_LOCAL_DESTINO"), QString::number(destino)}});
}

QString transfDet(int produto, const QString& quantidade, const QString& preco)
{
    // Field 1 travels but the store does not use it; the layout starts at field 2.
    QString linha = registro(QStringLiteral("TRANSFDET"), layoutTransfDet(),
                             {{QStringLiteral("ID_PRODUTO"), QString::number(produto)},
                              {QStringLiteral("QTD"), quantidade},
                              {QStringLiteral("PRECO_COMPRA"), preco},
                              {QStringLiteral("CUSTO_MEDIO"), preco}});
    return linha.insert(linha.indexOf(u'|') + 1, QStringLiteral("1|"));
}

QString produto(int id, const QString& nome, const QString& preco, int tipoProduto, const QString& tipoBaixa)
{
    return registro(QStringLiteral("PRODUTO"), layoutProduto(),
                    {{QStringLiteral("ID"), QString::number(id)},
                     {QStringLiteral("ID_UNIDADE_PRODUTO"), QStringLiteral("1")},
                     {QStringLiteral("GTIN"), QStringLiteral("789100000%1").arg(id, 4, 10, QLatin1Char('0'))},
                     {QStringLiteral("CODIGO_INTERNO"), QString::number(id)},
                     {QStringLiteral("NOME"), nome},
                     {QStringLiteral("DESCRICAO"), nome},
                     {QStringLiteral("DESCRICAO_PDV"), nome.left(30)},
                     {QStringLiteral("VALOR_VENDA"), preco},
                     {QStringLiteral("NCM"), QStringLiteral("10063021")},
                     {QStringLiteral("ITEM_SPED"), QStringLiteral("0")},
                     {QStringLiteral("ID_GRUPO"), QStringLiteral("1")},
                     {QStringLiteral("VALOR_VENDA2"), preco},
                     {QStringLiteral("TIPO_PRODUTO"), QString::number(tipoProduto)},
                     {QStringLiteral("EXCLUIDO"), QStringLiteral("N")},
                     {QStringLiteral("INATIVO"), QStringLiteral("N")},
                     {QStringLiteral("TIPO_BAIXA"), tipoBaixa}});
}

QString produtoEmpresa(int produto, int empresa, const QString& nome, const QString& preco, const QString& estoque)
{
    return registro(QStringLiteral("PRODUTO_EMPRESA"), layoutProdutoEmpresa(),
                    {{QStringLiteral("ID"), QString::number(900 + produto)},
                     {QStringLiteral("ID_PRODUTO"), QString::number(produto)},
                     {QStringLiteral("ID_UNIDADE_PRODUTO"), QStringLiteral("1")},
                     {QStringLiteral("ID_EMPRESA"), QString::number(empresa)},
                     {QStringLiteral("CODIGO_INTERNO"), QString::number(produto)},
                     {QStringLiteral("NOME"), nome},
                     {QStringLiteral("DESCRICAO_PDV"), nome.left(30)},
                     {QStringLiteral("VALOR_VENDA"), preco},
                     {QStringLiteral("PONTO_PEDIDO"), estoque},
                     {QStringLiteral("ID_GRUPO"), QStringLiteral("1")},
                     {QStringLiteral("VALOR_VENDA2"), preco},
                     {QStringLiteral("EXCLUIDO"), QStringLiteral("N")},
                     {QStringLiteral("INATIVO"), QStringLiteral("N")}});
}

QString pessoa(const QString& nome, const QString& documento, const QString& tipo, const char* fisicaJuridica)
{
    return registro(QStringLiteral("PESSOA"), layoutPessoa(),
                    {{QStringLiteral("ID"), QStringLiteral("5521")},
                     {QStringLiteral("ID_SITUACAO_PESSOA"), QStringLiteral("1")},
                     {QStringLiteral("NOME"), nome},
                     {QStringLiteral("CPF_CNPJ"), documento},
                     {QStringLiteral("EMAIL"), nome.section(u' ', 0, 0).toLower() + QStringLiteral("@exemplo.com.br")},
                     {QStringLiteral("TIPO"), tipo},
                     {QStringLiteral("CLIENTE"), tipo == u"C" ? QStringLiteral("S") : QStringLiteral("N")},
                     {QStringLiteral("FORNECEDOR"), tipo == u"F" ? QStringLiteral("S") : QStringLiteral("N")},
                     {QStringLiteral("FISICA_JURIDICA"), QLatin1String(fisicaJuridica)},
                     {QStringLiteral("DATA_CADASTRO"), QStringLiteral("09/05/2024")},
                     {QStringLiteral("CELULAR"), QStringLiteral("41999990000")},
                     {QStringLiteral("LIMITE_CREDITO"), QStringLiteral("500.00")},
                     {QStringLiteral("ATIVO"), QStringLiteral("S")}});
}

QString endereco(const QString& logradouro, const QString& numero, const QString& bairro)
{
    return registro(QStringLiteral("PESSOA_ENDERECO"), layoutPessoaEndereco(),
                    {{QStringLiteral("ID_TIPO_ENDERECO"), QStringLiteral("1")},
                     {QStringLiteral("LOGRADOURO"), logradouro},
                     {QStringLiteral("NUMERO"), numero},
                     {QStringLiteral("CEP"), QStringLiteral("80010000")},
                     {QStringLiteral("BAIRRO"), bairro},
                     {QStringLiteral("CIDADE"), QStringLiteral("Curitiba")},
                     {QStringLiteral("UF"), QStringLiteral("PR")},
                     {QStringLiteral("CODIGO_IBGE_CIDADE"), QStringLiteral("4106902")},
                     {QStringLiteral("CODIGO_IBGE_UF"), QStringLiteral("41")},
                     {QStringLiteral("CODIGO_PAIS"), QStringLiteral("1058")}});
}

void escreveAmostras(const QString& pasta)
{
    if (!QDir().mkpath(pasta))
        falha(QStringLiteral("cannot create %1").arg(pasta));
    saida << "sample interchange files in " << pasta << ":\n";

    escreveArquivo(pasta, QStringLiteral("000001.Cli"),
                   {QStringLiteral("SITUACAO_CLI|1|'Ativo'|'Cliente em dia'|"),
                    pessoa(QStringLiteral("Maria Aparecida Souza"), QStringLiteral("52998224725"), QStringLiteral("C"), "F"),
                    endereco(QStringLiteral("Rua das Flores"), QStringLiteral("120"), QStringLiteral("Centro"))});
    escreveArquivo(pasta, QStringLiteral("000002.Cli"),
                   {QStringLiteral("SITUACAO_CLI|1|'Ativo'|'Cliente em dia'|"),
                    pessoa(QStringLiteral("Laticínios São João S.A."), QStringLiteral("45723174000110"), QStringLiteral("F"), "J"),
                    endereco(QStringLiteral("Rodovia do Café"), QStringLiteral("km 12"), QStringLiteral("Distrito Industrial"))});

    escreveArquivo(pasta, QStringLiteral("000001.Pro"),
                   {registro(QStringLiteral("GRUPO_TRIB"), layoutGrupoTributario(),
                             {{QStringLiteral("ID"), QStringLiteral("2")},
                              {QStringLiteral("ID_EMPRESA"), QStringLiteral("1")},
                              {QStringLiteral("DESCRICAO"), QStringLiteral("Substituição tributária")}}),
                    QStringLiteral("UNIDADE|3|'CX'|'Caixa d''água e outras caixas'|'N'|"),
                    registro(QStringLiteral("GRUPO"), layoutGrupo(),
                             {{QStringLiteral("ID"), QStringLiteral("2")},
                              {QStringLiteral("DESCRICAO"), QStringLiteral("Laticínios")},
                              {QStringLiteral("ID_IMPOSTO_ICMS"), QStringLiteral("1")},
                              {QStringLiteral("ID_UNIDADE_PRODUTO"), QStringLiteral("1")},
                              {QStringLiteral("CST_A"), QStringLiteral("0")},
                              {QStringLiteral("VALIDADE"), QStringLiteral("30")}}),
                    // A new price for a product the store has, and a product it does not have yet.
                    produto(101, QStringLiteral("Arroz tipo 1 5 kg"), QStringLiteral("25.90"), 1, QStringLiteral("0")),
                    produto(110, QStringLiteral("Queijo minas frescal 500 g"), QStringLiteral("18.75"), 1, QStringLiteral("0")),
                    produtoEmpresa(101, 1, QStringLiteral("Arroz tipo 1 5 kg"), QStringLiteral("25.90"), QStringLiteral("999")),
                    produtoEmpresa(110, 1, QStringLiteral("Queijo minas frescal 500 g"), QStringLiteral("18.75"), QStringLiteral("12"))});

    escreveArquivo(pasta, QStringLiteral("000001.Trf"),
                   {transf(QStringLiteral("LOJA1-TRF-000031"), "T", 1, 2, kLocalLoja, kLocalLoja, QStringLiteral("223.50")),
                    transfDet(101, QStringLiteral("5"), QStringLiteral("24.90")),
                    transfDet(104, QStringLiteral("1"), QStringLiteral("99.00"))});
    escreveArquivo(pasta, QStringLiteral("000002.Trf"),
                   {transf(QStringLiteral("LOJA1-INT-000032"), "I", 1, 1, kLocalDeposito, kLocalLoja, QStringLiteral("47.94")),
                    transfDet(103, QStringLiteral("6"), QStringLiteral("7.99"))});

    escreveArquivo(pasta, QStringLiteral("000001.Ped"),
                   {pedido(QStringLiteral("PEDIDO"), QStringLiteral("LOJA1-CX1-000101"),
                           {{QStringLiteral("ID"), QStringLiteral("101")},
                            {QStringLiteral("ID_PESSOA"), QStringLiteral("88")},
                            {QStringLiteral("CODIGO"), QStringLiteral("101")},
                            {QStringLiteral("VALOR_SUBTOTAL"), QStringLiteral("222.70")},
                            {QStringLiteral("VALOR_TOTAL"), QStringLiteral("222.70")},
                            {QStringLiteral("STATUS_PEDIDO"), QStringLiteral("FATURADO")},
                            {QStringLiteral("NOME"), QStringLiteral("Maria Aparecida Souza")},
                            {QStringLiteral("CPF_CNPJ"), QStringLiteral("52998224725")}}),
                    item(1011, 101, QStringLiteral("2"), QStringLiteral("24.90"), QStringLiteral("49.80"), kLocalLoja),
                    item(1012, 104, QStringLiteral("1"), QStringLiteral("99.00"), QStringLiteral("99.00"), kLocalLoja),
                    item(1013, 105, QStringLiteral("1"), QStringLiteral("59.90"), QStringLiteral("59.90"), kLocalLoja),
                    item(1014, 108, QStringLiteral("2"), QStringLiteral("2.00"), QStringLiteral("4.00"), kLocalLoja),
                    item(1015, 109, QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("10.00"), kLocalLoja),
                    pagamento(1011, 1, QStringLiteral("100.00")),
                    pagamento(1012, 3, QStringLiteral("122.70"))});
    escreveArquivo(pasta, QStringLiteral("000002.Ped"),
                   {pedido(QStringLiteral("PEDIDO"), QStringLiteral("LOJA1-CX1-000102"),
                           {{QStringLiteral("ID"), QStringLiteral("102")},
                            {QStringLiteral("ID_PESSOA"), QStringLiteral("5")},
                            {QStringLiteral("CODIGO"), QStringLiteral("102")},
                            {QStringLiteral("VALOR_SUBTOTAL"), QStringLiteral("47.47")},
                            {QStringLiteral("VALOR_TOTAL"), QStringLiteral("44.97")},
                            {QStringLiteral("VALOR_DESCONTO"), QStringLiteral("2.50")},
                            {QStringLiteral("STATUS_PEDIDO"), QStringLiteral("FATURADO")}}),
                    item(1021, 103, QStringLiteral("3"), QStringLiteral("7.99"), QStringLiteral("23.97"), kLocalLoja),
                    item(1022, 106, QStringLiteral("0.5"), QStringLiteral("21.00"), QStringLiteral("10.50"), kLocalDeposito),
                    item(1023, 107, QStringLiteral("3"), QStringLiteral("4.50"), QStringLiteral("13.50"), kLocalLoja),
                    pagamento(1021, 1, QStringLiteral("44.97"))});
    // Fails on purpose: a quantity written with a decimal comma. The file stays in the exchange
    // folder and nothing of it reaches the database.
    escreveArquivo(pasta, QStringLiteral("000003.Ped"),
                   {pedido(QStringLiteral("PEDIDO"), QStringLiteral("LOJA1-CX2-000103"),
                           {{QStringLiteral("ID"), QStringLiteral("103")},
                            {QStringLiteral("ID_PESSOA"), QStringLiteral("5")},
                            {QStringLiteral("CODIGO"), QStringLiteral("103")},
                            {QStringLiteral("VALOR_SUBTOTAL"), QStringLiteral("37.35")},
                            {QStringLiteral("VALOR_TOTAL"), QStringLiteral("37.35")},
                            {QStringLiteral("STATUS_PEDIDO"), QStringLiteral("FATURADO")}}),
                    item(1031, 102, QStringLiteral("1,5"), QStringLiteral("8.49"), QStringLiteral("12.74"), kLocalLoja),
                    item(1032, 101, QStringLiteral("1"), QStringLiteral("24.61"), QStringLiteral("24.61"), kLocalLoja),
                    pagamento(1031, 1, QStringLiteral("37.35"))});

    escreveArquivo(pasta, QStringLiteral("000001.Can"),
                   {pedido(QStringLiteral("PEDIDO_CANCELADO"), QString::fromLatin1(kUidPedidoCancelado),
                           {{QStringLiteral("ID"), QStringLiteral("77")},
                            {QStringLiteral("ID_PESSOA"), QStringLiteral("5")},
                            {QStringLiteral("CODIGO"), QStringLiteral("77")},
                            {QStringLiteral("VALOR_TOTAL"), QStringLiteral("16.98")},
                            {QStringLiteral("STATUS_PEDIDO"), QStringLiteral("CANCELADO")}})});
}

int uso()
{
    std::fputs("usage: quibral-loja-demo cria PARAMETROS RAIZ/\n"
               "       quibral-loja-demo estoque PARAMETROS\n"
               "       quibral-loja-demo relatorio PARAMETROS RAIZ/ AMOSTRAS ESTOQUE_ANTES LOG_PROGRAMA\n"
               "       quibral-loja-demo arquivos PASTA\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 4 && a[1] == u"cria")
            criaLoja(a[2], a[3]);
        else if (a.size() == 3 && a[1] == u"estoque")
            mostraEstoque(a[2]);
        else if (a.size() == 7 && a[1] == u"relatorio")
            relatorio(a[2], a[3], a[4], a[5], a[6]);
        else if (a.size() == 3 && a[1] == u"arquivos")
            escreveAmostras(a[2]);
        else
            return uso();
    } catch (const std::exception& erro) {
        saida.flush();
        std::fprintf(stderr, "quibral-loja-demo: %s\n", erro.what());
        return 1;
    }
    saida.flush();
    return 0;
}
