#include "confiabilidade/loja.h"

#include "session/TSQLConnection.h"
#include "importing/LayoutsCadastro.h"
#include "importing/LayoutsMovimento.h"
#include "persistence/ValorTexto.h"
#include "platform/Windows1252.h"
#include "schema/Esquema.h"
#include "schema/IntegracaoEstoqueVO.h"
#include "support/ArquivoIntercambio.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <stdexcept>

namespace {

constexpr int kEstoqueInicial = 1000;

void grava(const QString& caminho, const QStringList& linhas)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + caminho.toStdString());
    for (const QString& linha : linhas)
        arquivo.write(codificaWindows1252(linha) + "\r\n");
}

QString pedido(const QString& uid, int idEmpresa, const QString& cpf, const QString& total)
{
    return registro(QStringLiteral("PEDIDO"), layoutPedido(),
                    {{"UID", uid}, {"ID", QStringLiteral("77")}, {"ID_PESSOA", QStringLiteral("12")},
                     {"CPF_CNPJ", cpf}, {"NOME", QStringLiteral("Cliente ") + cpf}, {"ID_EMPRESA", QString::number(idEmpresa)},
                     {"VALOR_TOTAL", total}, {"DATA_CADASTRO", QStringLiteral("16/12/2026")},
                     {"OBSERVACOES", QStringLiteral("pedido ") + uid}});
}

QString item(const QString& uid, int produto, const QString& quantidade, int local)
{
    return registro(QStringLiteral("PEDIDO_ITEM"), layoutPedidoItem(),
                    {{"UID", uid}, {"ID", QStringLiteral("3")}, {"ID_PRODUTO", QString::number(produto)},
                     {"QUANTIDADE", quantidade}, {"VALOR_UNITARIO", QStringLiteral("10.5")}, {"ID_LOCAL", QString::number(local)}});
}

QString pagamento(const QString& uid, const QString& valor)
{
    return registro(QStringLiteral("PEDIDO_PGTO"), layoutPedidoPgto(),
                    {{"UID", uid}, {"ID", QStringLiteral("9")}, {"VALOR", valor}, {"ID_EMPRESA", QStringLiteral("1")}});
}

QString transferencia(const QString& uid, const QString& tipo, int empresa, int origem, int destino, int empresaDestino)
{
    return registro(QStringLiteral("TRANSF"), layoutTransf(),
                    {{"UID", uid}, {"ID", QStringLiteral("40")}, {"TIPO_MOV", tipo}, {"ID_FORNECEDOR", QStringLiteral("999")},
                     {"ID_EMPRESA", QString::number(empresa)}, {"ID_LOCAL_ORIGEM", QString::number(origem)},
                     {"ID_LOCAL_DESTINO", QString::number(destino)}, {"ID_EMPRESA_DESTINO", QString::number(empresaDestino)}});
}

QString itemTransferencia(const QString& uid, int produto, const QString& quantidade)
{
    // Field 1 of an item carries nothing the store uses.
    return QStringLiteral("TRANSFDET|livre") +
           registro(QString(), layoutTransfDet(),
                    {{"ID", QStringLiteral("41")}, {"ID_PRODUTO", QString::number(produto)}, {"QTD", quantidade},
                     {"UID", uid + QStringLiteral("-i")}, {"SINCRONIZADO", QStringLiteral("N")}});
}

/// Columns left out of the comparison: keys the database generates on insert, columns that
/// point at them, and the clock.
const QSet<QString>& colunasIgnoradas(const QString& tabela)
{
    static const std::map<QString, QSet<QString>> porTabela = {
        {QStringLiteral("ORCAMENTO_PEDIDO_VENDA_CAB"), {"ID", "ID_PESSOA", "HORA_SAIDA"}},
        {QStringLiteral("ORCAMENTO_PEDIDO_VENDA_DET"), {"ID", "ID_ORCAMENTO_VENDA_CABECALHO"}},
        {QStringLiteral("TOTAL_TIPO_PGTO"), {"ID", "ID_ORCAMENTO_PEDIDO_VENDA_CAB", "DATA_SINCRONIZACAO"}},
        {QStringLiteral("MOV_INTERNA"), {"ID"}},
        {QStringLiteral("ITENS_MOV_INTERNA"), {"ID", "ID_MOV_INTERNA"}},
        {QStringLiteral("PESSOA"), {"ID"}},
        {QStringLiteral("PESSOA_ENDERECO"), {"ID", "ID_PESSOA"}},
        {QStringLiteral("PRODUTO_EMPRESA"), {"ID"}},
        {QStringLiteral("PRODUTO_LOCAL"), {"ID"}},
        // marks of imported deliveries: each run's files are other deliveries
        {QStringLiteral("INTEGRACAO_PDV"), {"ID", "DATA_INTEGRACAO", "HORA_INTEGRACAO", "IDENTIFICA"}},
        {QStringLiteral("VERSAO_BANCO"), {"REMOTEAPP"}},  // each run has its own exchange folder
        {QStringLiteral("INTEGRACAO_ESTOQUE"), {"ID", "DATA_APLICACAO"}},
    };
    static const QSet<QString> nenhuma;
    const auto achado = porTabela.find(tabela);
    return achado == porTabela.end() ? nenhuma : achado->second;
}

}  // namespace

void preparaLoja(BancoDeTeste& banco)
{
    const auto sql = [&](const QString& comando) { banco.executa(comando); };
    sql(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja Um')"));
    sql(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (2, 'Loja Dois')"));
    // positions 9 and 10 of DIVERSOS: location stock and the colour / size breakdown
    sql(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (1, 1, 'NNNNNNNNSS')"));
    // The person of key 5 stands for a customer without a document. It is made through the
    // generated key, so that the keys the imports generate later start above it on both servers.
    for (int n = 1; n <= 5; ++n)
        sql(QStringLiteral("INSERT INTO PESSOA (NOME) VALUES ('Consumidor')"));
    sql(QStringLiteral("DELETE FROM PESSOA WHERE ID < 5"));
    sql(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (3, 'M')"));
    // 1001 plain, 1002 composite taking only components, 1005 composite taking itself too,
    // 1003 and 1004 the components, 1006 whose stock is never taken
    const struct {
        int id;
        const char* tipoProduto;
        const char* tipoBaixa;
    } produtos[] = {{1001, "2", "0"}, {1002, "1", "1"}, {1003, "2", "0"}, {1004, "2", "0"}, {1005, "1", "2"}, {1006, "1", "3"}};
    for (const auto& p : produtos) {
        sql(QStringLiteral("INSERT INTO PRODUTO (ID, NOME, TIPO_PRODUTO, TIPO_BAIXA) VALUES (%1, 'Produto %1', %2, '%3')")
                .arg(p.id)
                .arg(QLatin1String(p.tipoProduto))
                .arg(QLatin1String(p.tipoBaixa)));
        for (int empresa = 1; empresa <= 2; ++empresa) {
            sql(QStringLiteral("INSERT INTO PRODUTO_EMPRESA (ID_PRODUTO, ID_EMPRESA, PONTO_PEDIDO) VALUES (%1, %2, %3)")
                    .arg(p.id)
                    .arg(empresa)
                    .arg(kEstoqueInicial));
            for (int local = 1; local <= 2; ++local)
                sql(QStringLiteral("INSERT INTO PRODUTO_LOCAL (ID_PRODUTO, ID_EMPRESA, ID_LOCAL, ID_COR, ID_TAMANHO, "
                                   "PONTO_PEDIDO) VALUES (%1, %2, %3, 1, 1, %4)")
                        .arg(p.id)
                        .arg(empresa)
                        .arg(local)
                        .arg(kEstoqueInicial));
        }
    }
    sql(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (1002, 1003, 2)"));
    sql(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (1002, 1004, 0.5)"));
    sql(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (1005, 1003, 1)"));
}

QString escreveArquivosDeTroca(const QString& pasta)
{
    const QString p = pasta;
    grava(p + QStringLiteral("c01.Cli"),
          {QStringLiteral("SITUACAO_CLI|1|'Ativo'|'Cliente em dia'|"),
           registro(QStringLiteral("PESSOA"), layoutPessoa(),
                    {{"NOME", QStringLiteral("Ana Conceição")}, {"CPF_CNPJ", QStringLiteral("11122233344")},
                     {"OBSERVACAO", QStringLiteral("cliente antiga; O'Brien -- x")}, {"LIMITE_CREDITO", QStringLiteral("150.5")}}),
           registro(QStringLiteral("PESSOA_ENDERECO"), layoutPessoaEndereco(),
                    {{"LOGRADOURO", QStringLiteral("Rua A")}, {"NUMERO", QStringLiteral("10")}}),
           registro(QStringLiteral("PESSOA_ENDERECO"), layoutPessoaEndereco(),
                    {{"LOGRADOURO", QStringLiteral("Rua B")}, {"NUMERO", QStringLiteral("20")}})});
    grava(p + QStringLiteral("p01.Pro"),
          {registro(QStringLiteral("GRUPO_TRIB"), layoutGrupoTributario(), {{"ID", QStringLiteral("4")}, {"DESCRICAO", QStringLiteral("Tributado")}}),
           QStringLiteral("UNIDADE|7|'UN'|'Unidade d''água'|'N'|"),
           registro(QStringLiteral("GRUPO"), layoutGrupo(), {{"ID", QStringLiteral("3")}, {"DESCRICAO", QStringLiteral("Bebidas")}}),
           registro(QStringLiteral("PRODUTO"), layoutProduto(),
                    {{"ID", QStringLiteral("2001")}, {"NOME", QStringLiteral("Suco")}, {"VALOR_VENDA", QStringLiteral("4.5")},
                     {"ID_GRUPO", QStringLiteral("3")}, {"ITEM_SPED", QStringLiteral("1")}}),
           registro(QStringLiteral("PRODUTO_EMPRESA"), layoutProdutoEmpresa(),
                    {{"ID_PRODUTO", QStringLiteral("2001")}, {"ID_EMPRESA", QStringLiteral("1")},
                     {"NOME", QStringLiteral("Suco")}, {"VALOR_VENDA", QStringLiteral("4.5")}})});
    grava(p + QStringLiteral("t01.Trf"), {transferencia(QStringLiteral("T-1"), QStringLiteral("T"), 1, 2, 0, 2),
                                          itemTransferencia(QStringLiteral("T-1"), 1001, QStringLiteral("5")),
                                          itemTransferencia(QStringLiteral("T-1"), 1002, QStringLiteral("2"))});
    grava(p + QStringLiteral("t02.Trf"), {transferencia(QStringLiteral("E-1"), QStringLiteral("E"), 1, 1, 2, 0),
                                          itemTransferencia(QStringLiteral("E-1"), 1005, QStringLiteral("3"))});
    grava(p + QStringLiteral("t03.Trf"), {transferencia(QStringLiteral("I-1"), QStringLiteral("I"), 1, 1, 2, 1),
                                          itemTransferencia(QStringLiteral("I-1"), 1001, QStringLiteral("4"))});
    // the same movement sent again with another quantity: its effect replaces the first
    grava(p + QStringLiteral("t04.Trf"), {transferencia(QStringLiteral("T-1"), QStringLiteral("T"), 1, 2, 0, 2),
                                          itemTransferencia(QStringLiteral("T-1"), 1001, QStringLiteral("7"))});
    for (int n = 1; n <= 12; ++n) {
        const QString uid = QStringLiteral("PED-%1").arg(n);
        QStringList linhas{pedido(uid, 1, n % 3 == 0 ? QString() : QStringLiteral("9990000%1").arg(n % 4),
                                  QStringLiteral("%1.25").arg(n))};
        for (int i = 0; i <= n % 4; ++i)
            linhas << item(uid, 1001 + (n + i) % 6, QStringLiteral("%1.5").arg(i + 1), 1 + i % 2);
        linhas << pagamento(uid, QStringLiteral("%1.25").arg(n));
        grava(p + QStringLiteral("o%1.Ped").arg(n, 2, 10, QLatin1Char('0')), linhas);
    }
    // orders sent again (a later name, so later in the pass) with other items
    grava(p + QStringLiteral("r01.Ped"), {pedido(QStringLiteral("PED-2"), 1, QStringLiteral("99900002"), QStringLiteral("9")),
                                          item(QStringLiteral("PED-2"), 1002, QStringLiteral("4"), 2),
                                          pagamento(QStringLiteral("PED-2"), QStringLiteral("9"))});
    grava(p + QStringLiteral("r02.Ped"), {pedido(QStringLiteral("PED-5"), 1, QStringLiteral("99900001"), QStringLiteral("3")),
                                          item(QStringLiteral("PED-5"), 1005, QStringLiteral("1"), 1)});
    const QString ruim = QStringLiteral("zz-ruim.Ped");
    grava(p + ruim, {pedido(QStringLiteral("PED-RUIM"), 1, QString(), QStringLiteral("1")),
                     item(QStringLiteral("PED-RUIM"), 1001, QStringLiteral("1,5"), 1)});
    grava(p + QStringLiteral("x01.Can"),
          {registro(QStringLiteral("PEDIDO_CANCELADO"), layoutPedido(),
                    {{"UID", QStringLiteral("PED-7")}, {"ID_PESSOA", QStringLiteral("5")}, {"ID_EMPRESA", QStringLiteral("1")},
                     {"STATUS_PEDIDO", QStringLiteral("C")}})});
    return ruim;
}

int escreveMuitosArquivos(const QString& pasta)
{
    int arquivos = 0;
    const auto nome = [&](int n, const char* tipo) {
        ++arquivos;
        return pasta + QStringLiteral("q%1.").arg(n, 3, 10, QLatin1Char('0')) + QLatin1String(tipo);
    };
    for (int n = 1; n <= 20; ++n) {
        grava(nome(n, "Cli"),
              {registro(QStringLiteral("PESSOA"), layoutPessoa(),
                        {{"NOME", QStringLiteral("Cliente %1").arg(n)},
                         {"CPF_CNPJ", QStringLiteral("8880000%1").arg(n, 4, 10, QLatin1Char('0'))},
                         {"LIMITE_CREDITO", QStringLiteral("%1.5").arg(n * 10)}}),
               registro(QStringLiteral("PESSOA_ENDERECO"), layoutPessoaEndereco(),
                        {{"LOGRADOURO", QStringLiteral("Rua %1").arg(n)}, {"NUMERO", QString::number(n)}})});
        const QString produto = QString::number(3000 + n);
        grava(nome(n, "Pro"),
              {registro(QStringLiteral("PRODUTO"), layoutProduto(),
                        {{"ID", produto}, {"NOME", QStringLiteral("Produto ") + produto},
                         {"VALOR_VENDA", QStringLiteral("%1.75").arg(n)}, {"ID_GRUPO", QStringLiteral("3")},
                         {"ITEM_SPED", QStringLiteral("1")}}),
               registro(QStringLiteral("PRODUTO_EMPRESA"), layoutProdutoEmpresa(),
                        {{"ID_PRODUTO", produto}, {"ID_EMPRESA", QStringLiteral("1")}, {"NOME", QStringLiteral("Produto ") + produto},
                         {"VALOR_VENDA", QStringLiteral("%1.75").arg(n)}})});
    }
    // transfers of each type, as t01 to t03
    const struct {
        const char* tipo;
        int origem, destino, empresaDestino;
    } tipos[] = {{"T", 2, 0, 2}, {"E", 1, 2, 0}, {"I", 1, 2, 1}};
    for (int n = 1; n <= 40; ++n) {
        const QString uid = QStringLiteral("TL-%1").arg(n);
        const auto& t = tipos[n % 3];
        grava(nome(n, "Trf"), {transferencia(uid, QLatin1String(t.tipo), 1, t.origem, t.destino, t.empresaDestino),
                               itemTransferencia(uid, 1001 + n % 5, QString::number(1 + n % 3)),
                               itemTransferencia(uid, 1001 + (n + 2) % 5, QStringLiteral("0.5"))});
    }
    for (int n = 1; n <= 220; ++n) {
        const QString uid = QStringLiteral("LOTE-%1").arg(n);
        QStringList linhas{pedido(uid, 1, n % 5 == 0 ? QString() : QStringLiteral("7770000%1").arg(n % 7),
                                  QStringLiteral("%1.5").arg(n))};
        for (int i = 0; i <= n % 3; ++i)
            linhas << item(uid, 1001 + (n + i) % 6, QStringLiteral("%1.25").arg(i + 1), 1 + (n + i) % 2);
        linhas << pagamento(uid, QStringLiteral("%1.5").arg(n));
        grava(nome(n, "Ped"), linhas);
    }
    int cancelamento = 0;
    for (const int n : {17, 150})
        grava(nome(++cancelamento, "Can"),
              {registro(QStringLiteral("PEDIDO_CANCELADO"), layoutPedido(),
                        {{"UID", QStringLiteral("LOTE-%1").arg(n)}, {"ID_PESSOA", QStringLiteral("5")},
                         {"ID_EMPRESA", QStringLiteral("1")}, {"STATUS_PEDIDO", QStringLiteral("C")}})});
    return arquivos;
}

QString escreveArquivoGrande(const QString& pasta)
{
    const QString uid = QStringLiteral("GRANDE");
    QStringList linhas{pedido(uid, 1, QStringLiteral("55566677788"), QStringLiteral("999.9"))};
    for (int i = 0; i < 400; ++i)
        linhas << item(uid, i % 2 ? 1002 : 1005, QStringLiteral("1.25"), 1 + i % 2);
    linhas << pagamento(uid, QStringLiteral("999.9"));
    const QString nome = QStringLiteral("g01.Ped");
    grava(pasta + nome, linhas);
    return nome;
}

QStringList instantaneoDaLoja(TSQLConnection& conexao)
{
    // The store's tables and the program's own stock ledger, which the program creates at its
    // first connection.
    std::vector<TabelaDdl> tabelas = esquemaDaLoja();
    tabelas.push_back(tabelaDoValueObject(TIntegracaoEstoqueVO::descritor()));
    QStringList saida;
    for (const TabelaDdl& tabela : tabelas) {
        QSqlQuery consulta(conexao.banco());
        consulta.setForwardOnly(true);
        if (!consulta.exec(QStringLiteral("SELECT * FROM ") + tabela.nome))
            throw std::runtime_error("cannot read table " + tabela.nome.toStdString());
        const bool log = tabela.nome == u"LOG_IMPORTACAO";
        QStringList linhas;
        const QSqlRecord registro = consulta.record();
        while (consulta.next()) {
            QStringList campos;
            for (int i = 0; i < registro.count(); ++i) {
                const QString coluna = registro.fieldName(i).toUpper();
                if (colunasIgnoradas(tabela.nome).contains(coluna) || (log && coluna != u"LOG_ERRO"))
                    continue;
                QString texto = TextoDoValor(consulta.value(i));
                bool numero = false;
                const double valor = texto.toDouble(&numero);
                if (numero)  // DECIMAL comes as text from one driver and as a double from the other
                    texto = TextoDoNumero(valor);
                campos << coluna + u'=' + texto;
            }
            linhas << campos.join(u'|');
        }
        if (log)
            linhas.removeDuplicates();
        linhas.sort();
        saida << QStringLiteral("# %1 (%2)").arg(tabela.nome).arg(linhas.size());
        saida << linhas;
    }
    return saida;
}
