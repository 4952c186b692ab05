#include "Gerador.h"

#include "importing/LayoutsCadastro.h"
#include "importing/LayoutsMovimento.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void falha(const QString& texto)
{
    throw std::runtime_error(texto.toStdString());
}

// ---- Record lines ----------------------------------------------------------------------------

/// The lines of one record kind: tag, then every field of the layout followed by "|". Fields not
/// set are empty, except required numbers, which read "0". A field is named by its column once,
/// so that a million lines cost no name lookups.
class Molde {
public:
    Molde(const QString& tag, const TLayout& layout, int camposAntes = 0) : m_tag(tag), m_antes(camposAntes)
    {
        for (int i = 0; i < camposAntes; ++i)
            m_padrao << QStringLiteral("1");
        for (const TCampo& campo : layout.campos()) {
            m_colunas << QString::fromLatin1(campo.coluna);
            const bool obrigatorio = campo.conversao == TConversao::DecimalObrigatorio ||
                                     campo.conversao == TConversao::InteiroObrigatorio;
            m_padrao << (obrigatorio ? QStringLiteral("0") : QString());
        }
    }

    /// Position of a column's field (the first one of that name).
    int campo(const char* coluna) const
    {
        const qsizetype i = m_colunas.indexOf(QLatin1String(coluna));
        if (i < 0)
            falha(QStringLiteral("%1 has no field %2").arg(m_tag, QLatin1String(coluna)));
        return static_cast<int>(i) + m_antes;
    }

    QString linha(const std::vector<std::pair<int, QString>>& valores) const
    {
        QStringList campos = m_padrao;
        for (const auto& [indice, valor] : valores)
            campos[indice] = valor;
        return m_tag + u'|' + campos.join(u'|') + u'|';
    }

private:
    QString m_tag;
    int m_antes;
    QStringList m_colunas;
    QStringList m_padrao;
};

/// A text file of interchange lines, written as the tills write them (Windows-1252, CR LF).
class Arquivo {
public:
    explicit Arquivo(const QString& caminho) : m_arquivo(caminho)
    {
        if (!m_arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            falha(QStringLiteral("cannot write %1: %2").arg(caminho, m_arquivo.errorString()));
    }
    ~Arquivo() { fecha(); }
    void escreve(const QString& linha)
    {
        m_bloco += codificaWindows1252(linha);
        m_bloco += "\r\n";
        ++m_linhas;
        if (m_bloco.size() > (1 << 20))
            despeja();
    }
    qint64 linhas() const { return m_linhas; }
    void fecha()
    {
        if (!m_arquivo.isOpen())
            return;
        despeja();
        m_arquivo.close();
    }

private:
    void despeja()
    {
        if (m_arquivo.write(m_bloco) != m_bloco.size())
            falha(QStringLiteral("cannot write %1: %2").arg(m_arquivo.fileName(), m_arquivo.errorString()));
        m_bloco.clear();
    }
    QFile m_arquivo;
    QByteArray m_bloco;
    qint64 m_linhas = 0;
};

QString decimal(double v)
{
    return QString::number(v, 'f', 2);
}

QString documento(int indice)
{
    return QStringLiteral("%1").arg(40000000000LL + indice, 11, 10, QLatin1Char('0'));
}

// ---- The catalogue ---------------------------------------------------------------------------

/// The kind of a product, by its key, the same in the store and in the catalogue file.
struct TipoProduto {
    int tipoProduto = 1;
    QString tipoBaixa = QStringLiteral("0");
    std::vector<std::pair<int, double>> componentes;
};

TipoProduto tipoDoProduto(int id)
{
    TipoProduto t;
    if (id % 50 == 0 && id > 3) {  // a basket: its components only
        t.tipoBaixa = QStringLiteral("1");
        t.componentes = {{id - 1, 1}, {id - 2, 2}, {id - 3, 0.5}};
    } else if (id % 50 == 25) {  // a kit: itself and its components
        t.tipoBaixa = QStringLiteral("2");
        t.componentes = {{id - 1, 1}, {id - 2, 3}};
    } else if (id % 97 == 0) {  // a service
        t.tipoProduto = 2;
    } else if (id % 89 == 0) {  // moves no stock
        t.tipoBaixa = QStringLiteral("3");
    }
    return t;
}

double precoDoProduto(int id)
{
    return 1.5 + (id * 37 % 9000) / 100.0;
}

QString nomeDoProduto(int id)
{
    static const char* const nomes[] = {"Arroz", "Feijão", "Açúcar", "Café", "Óleo", "Macarrão", "Farinha", "Leite",
                                        "Sabão", "Detergente", "Biscoito", "Molho"};
    return QStringLiteral("%1 %2 marca %3").arg(QString::fromUtf8(nomes[id % 12])).arg(id).arg(id % 40);
}

class Preenchedor {
public:
    Preenchedor(QSqlDatabase& db) : m_db(db) {}

    void executa(const QString& sql, const QVariantList& valores = {})
    {
        auto& q = m_preparadas[sql];
        if (!q) {
            q = std::make_unique<QSqlQuery>(m_db);
            if (!q->prepare(sql))
                falha(QStringLiteral("%1: %2").arg(sql, q->lastError().text()));
        }
        for (qsizetype i = 0; i < valores.size(); ++i)
            q->bindValue(static_cast<int>(i), valores[i]);
        if (!q->exec())
            falha(QStringLiteral("%1: %2").arg(sql, q->lastError().text()));
    }

    void limpa() { m_preparadas.clear(); }

private:
    QSqlDatabase& m_db;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_preparadas;
};

}  // namespace

void criaIndicesDaLoja(QSqlDatabase& db)
{
    // The back-office system that owns a real store database indexes the columns the program
    // looks rows up by; the project's own schema has primary keys only, which would make every
    // stock statement a scan of its table. Only those: the program makes its own (the stock
    // ledger's, the delivery marks') when it connects.
    QSqlQuery q(db);
    for (const char* indice :
         {"IX_PE_PRODUTO ON PRODUTO_EMPRESA (ID_PRODUTO, ID_EMPRESA)",
          "IX_PL_PRODUTO ON PRODUTO_LOCAL (ID_PRODUTO, ID_EMPRESA, ID_LOCAL)", "IX_PESSOA_CPF ON PESSOA (CPF_CNPJ)",
          "IX_OPVC_UID ON ORCAMENTO_PEDIDO_VENDA_CAB (UID)",
          "IX_OPVD_CAB ON ORCAMENTO_PEDIDO_VENDA_DET (ID_ORCAMENTO_VENDA_CABECALHO)",
          "IX_TTP_CAB ON TOTAL_TIPO_PGTO (ID_ORCAMENTO_PEDIDO_VENDA_CAB)", "IX_MI_UID ON MOV_INTERNA (UID)",
          "IX_IMI_MOV ON ITENS_MOV_INTERNA (ID_MOV_INTERNA)", "IX_FT_PRODUTO ON FICHA_TECNICA (ID_PRODUTO)",
          "IX_OPVDV_OPVD ON OPVD_VARIACAO (ID_OPVD)", "IX_TAMANHO_CODIGO ON PRODUTO_TAMANHO (CODIGO)"}) {
        const QString sql = QStringLiteral("CREATE INDEX ") + QLatin1String(indice);
        if (!q.exec(sql))
            falha(sql + QStringLiteral(": ") + q.lastError().text());
    }
}

void preencheLoja(QSqlDatabase& db, const Dialeto& dialeto, const QString& raiz, const Tamanhos& t)
{
    if (!db.transaction())
        falha(QStringLiteral("cannot start the fill: ") + db.lastError().text());
    {
        Preenchedor p(db);
        p.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, ?, '4')"), {raiz});
        for (int empresa : {1, 2}) {
            p.executa(QStringLiteral("INSERT INTO EMPRESA (ID, RAZAO_SOCIAL, NOME_FANTASIA) VALUES (?, ?, ?)"),
                      {empresa, QStringLiteral("Loja %1 Ltda").arg(empresa), QStringLiteral("Loja %1").arg(empresa)});
            // Position 9 of DIVERSOS: stock per location.
            p.executa(QStringLiteral("INSERT INTO PARAMETROS (ID, ID_EMPRESA, DIVERSOS) VALUES (?, ?, 'NNNNNNNNSNN')"),
                      {empresa, empresa});
        }
        for (int u = 1; u <= 3; ++u)
            p.executa(QStringLiteral("INSERT INTO UNIDADE_PRODUTO (ID, NOME, DESCRICAO, PODE_FRACIONAR) VALUES (?, ?, ?, 'N')"),
                      {u, QStringLiteral("U%1").arg(u), QStringLiteral("Unidade %1").arg(u)});
        for (int g = 1; g <= 5; ++g)
            p.executa(QStringLiteral("INSERT INTO GRUPO (ID, DESCRICAO, ID_UNIDADE_PRODUTO) VALUES (?, ?, 1)"),
                      {g, QStringLiteral("Grupo %1").arg(g)});
        p.executa(QStringLiteral("INSERT INTO GRUPO_TRIBUTARIO (ID, ID_EMPRESA, DESCRICAO) VALUES (1, 1, 'Normal')"));
        p.executa(QStringLiteral("INSERT INTO PRODUTO_TAMANHO (ID, CODIGO) VALUES (1, 'U')"));
        p.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, CLIENTE) VALUES (5, 'Consumidor final', 'S')"));
        p.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, CPF_CNPJ, FORNECEDOR) VALUES (6, 'Fornecedor', '11222333000181', 'S')"));
        for (int c = 0; c < t.clientesLoja; ++c)
            p.executa(QStringLiteral("INSERT INTO PESSOA (ID, NOME, CPF_CNPJ, CLIENTE) VALUES (?, ?, ?, 'S')"),
                      {100 + c, QStringLiteral("Cliente %1").arg(c), documento(c)});

        for (int id = 1; id <= t.produtosLoja; ++id) {
            const TipoProduto tipo = tipoDoProduto(id);
            p.executa(QStringLiteral("INSERT INTO PRODUTO (ID, NOME, TIPO_PRODUTO, TIPO_BAIXA, VALOR_VENDA, ID_GRUPO, "
                                     "ID_UNIDADE_PRODUTO) VALUES (?, ?, ?, ?, ?, 1, 1)"),
                      {id, nomeDoProduto(id), tipo.tipoProduto, tipo.tipoBaixa, precoDoProduto(id)});
            for (const auto& [componente, quantidade] : tipo.componentes)
                p.executa(QStringLiteral("INSERT INTO FICHA_TECNICA (ID_PRODUTO, ID_PRODUTO_FILHO, QUANTIDADE) VALUES (?, ?, ?)"),
                          {id, componente, quantidade});
            for (int empresa : {1, 2})
                p.executa(QStringLiteral("INSERT INTO PRODUTO_EMPRESA (ID_PRODUTO, ID_EMPRESA, NOME, VALOR_VENDA, PONTO_PEDIDO) "
                                         "VALUES (?, ?, ?, ?, 1000)"),
                          {id, empresa, nomeDoProduto(id), precoDoProduto(id)});
            for (const auto& [empresa, local] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}})
                p.executa(QStringLiteral("INSERT INTO PRODUTO_LOCAL (ID_EMPRESA, ID_LOCAL, ID_PRODUTO, ID_COR, ID_TAMANHO, "
                                         "PONTO_PEDIDO) VALUES (?, ?, ?, 1, 1, 500)"),
                          {empresa, local, id});
        }
        p.limpa();
    }
    if (!db.commit())
        falha(QStringLiteral("cannot commit the fill: ") + db.lastError().text());
    criaIndicesDaLoja(db);
    QSqlQuery q(db);
    // People were given keys of their own: the keys the imports generate start above them.
    const QString reinicio = dialeto.nome() == u"Firebird"
                                 ? QStringLiteral("ALTER TABLE PESSOA ALTER COLUMN ID RESTART WITH 1000000")
                                 : QStringLiteral("ALTER TABLE PESSOA AUTO_INCREMENT = 1000000");
    if (!q.exec(reinicio))
        falha(reinicio + QStringLiteral(": ") + q.lastError().text());
}

int ConteudoArvore::arquivos() const
{
    int n = 0;
    for (const auto& [tipo, c] : tipos)
        n += c.arquivos;
    return n;
}

qint64 ConteudoArvore::registros() const
{
    qint64 n = 0;
    for (const auto& [tipo, c] : tipos)
        n += c.registros;
    return n;
}

namespace {

const Molde& moldeProduto()
{
    static const Molde m(QStringLiteral("PRODUTO"), layoutProduto());
    return m;
}

QString linhaProduto(int id)
{
    static const Molde& m = moldeProduto();
    static const int cId = m.campo("ID"), cUnidade = m.campo("ID_UNIDADE_PRODUTO"), cGtin = m.campo("GTIN"),
                     cCodigo = m.campo("CODIGO_INTERNO"), cNome = m.campo("NOME"), cDescricao = m.campo("DESCRICAO"),
                     cPdv = m.campo("DESCRICAO_PDV"), cValor = m.campo("VALOR_VENDA"), cEstoque = m.campo("QTD_ESTOQUE"),
                     cNcm = m.campo("NCM"), cCst = m.campo("CST"), cAlteracao = m.campo("DATA_ALTERACAO"),
                     cCusto = m.campo("CUSTO_MEDIO"), cPrecoCusto = m.campo("PRECO_CUSTO"), cPonto = m.campo("PONTO_PEDIDO"),
                     cCompra = m.campo("PRECO_COMPRA"), cGrupo = m.campo("ID_GRUPO"), cValor2 = m.campo("VALOR_VENDA2"),
                     cTipo = m.campo("TIPO_PRODUTO"), cExcluido = m.campo("EXCLUIDO"), cInativo = m.campo("INATIVO"),
                     cHora = m.campo("HORA_ALTERACAO"), cBaixa = m.campo("TIPO_BAIXA"), cCest = m.campo("CEST");
    const TipoProduto tipo = tipoDoProduto(id);
    const QString nome = nomeDoProduto(id);
    const double preco = precoDoProduto(id);
    return m.linha({{cId, QString::number(id)},
                    {cUnidade, QString::number(1 + id % 3)},
                    {cGtin, QStringLiteral("789%1").arg(id, 10, 10, QLatin1Char('0'))},
                    {cCodigo, QString::number(id)},
                    {cNome, nome},
                    {cDescricao, nome + QStringLiteral(" - embalagem econômica")},
                    {cPdv, nome.left(30)},
                    {cValor, decimal(preco)},
                    {cEstoque, QString::number(id % 300)},
                    {cNcm, QStringLiteral("19021900")},
                    {cCst, QStringLiteral("000")},
                    {cAlteracao, QStringLiteral("09/05/2024")},
                    {cCusto, decimal(preco * 0.6)},
                    {cPrecoCusto, decimal(preco * 0.6)},
                    {cPonto, QString::number(10 + id % 50)},
                    {cCompra, decimal(preco * 0.55)},
                    {cGrupo, QString::number(1 + id % 5)},
                    {cValor2, decimal(preco * 0.95)},
                    {cTipo, QString::number(tipo.tipoProduto)},
                    {cExcluido, QStringLiteral("N")},
                    {cInativo, QStringLiteral("N")},
                    {cHora, QStringLiteral("10:15:00")},
                    {cBaixa, tipo.tipoBaixa},
                    {cCest, QStringLiteral("1704900")}});
}

}  // namespace

ConteudoArvore escreveArvore(const QString& pasta, const Tamanhos& t)
{
    if (!QDir().mkpath(pasta))
        falha(QStringLiteral("cannot create ") + pasta);
    std::mt19937 sorte(20240510);
    const auto entre = [&sorte](int a, int b) { return std::uniform_int_distribution<int>(a, b)(sorte); };
    ConteudoArvore conteudo;
    const auto conta = [&conteudo](const QString& tipo, const Arquivo& a) {
        ++conteudo.tipos[tipo].arquivos;
        conteudo.tipos[tipo].registros += a.linhas();
    };

    // People: one per file, half of them already in the store by document.
    {
        const Molde pessoa(QStringLiteral("PESSOA"), layoutPessoa());
        const Molde endereco(QStringLiteral("PESSOA_ENDERECO"), layoutPessoaEndereco());
        const int pNome = pessoa.campo("NOME"), pCpf = pessoa.campo("CPF_CNPJ"), pEmail = pessoa.campo("EMAIL"),
                  pTipo = pessoa.campo("TIPO"), pCliente = pessoa.campo("CLIENTE"), pFisica = pessoa.campo("FISICA_JURIDICA"),
                  pCadastro = pessoa.campo("DATA_CADASTRO"), pCelular = pessoa.campo("CELULAR"),
                  pLimite = pessoa.campo("LIMITE_CREDITO"), pAtivo = pessoa.campo("ATIVO"), pId = pessoa.campo("ID");
        const int eTipo = endereco.campo("ID_TIPO_ENDERECO"), eLogradouro = endereco.campo("LOGRADOURO"),
                  eNumero = endereco.campo("NUMERO"), eCep = endereco.campo("CEP"), eBairro = endereco.campo("BAIRRO"),
                  eCidade = endereco.campo("CIDADE"), eUf = endereco.campo("UF"), eIbge = endereco.campo("CODIGO_IBGE_CIDADE");
        for (int i = 0; i < t.pessoas; ++i) {
            Arquivo a(pasta + QStringLiteral("/C%1.Cli").arg(i + 1, 6, 10, QLatin1Char('0')));
            a.escreve(QStringLiteral("SITUACAO_CLI|1|'Ativo'|'Cliente em dia'|"));
            const int doc = i % 2 == 0 ? i / 2 % std::max(1, t.clientesLoja) : t.clientesLoja + i;
            a.escreve(pessoa.linha({{pId, QString::number(70000 + i)},
                                    {pNome, QStringLiteral("Pessoa %1 da Silva").arg(i)},
                                    {pCpf, documento(doc)},
                                    {pEmail, QStringLiteral("pessoa%1@exemplo.com.br").arg(i)},
                                    {pTipo, QStringLiteral("C")},
                                    {pCliente, QStringLiteral("S")},
                                    {pFisica, QStringLiteral("F")},
                                    {pCadastro, QStringLiteral("09/05/2024")},
                                    {pCelular, QStringLiteral("4199%1").arg(i, 7, 10, QLatin1Char('0'))},
                                    {pLimite, QStringLiteral("500.00")},
                                    {pAtivo, QStringLiteral("S")}}));
            for (int e = 0, n = entre(1, 2); e < n; ++e)
                a.escreve(endereco.linha({{eTipo, QString::number(e + 1)},
                                          {eLogradouro, QStringLiteral("Rua %1").arg(entre(1, 900))},
                                          {eNumero, QString::number(entre(1, 2000))},
                                          {eCep, QStringLiteral("80010000")},
                                          {eBairro, QStringLiteral("Centro")},
                                          {eCidade, QStringLiteral("Curitiba")},
                                          {eUf, QStringLiteral("PR")},
                                          {eIbge, QStringLiteral("4106902")}}));
            a.fecha();
            conta(QStringLiteral("Cli"), a);
        }
    }

    // The catalogue: groups, units, products and the products' data per company.
    if (t.produtosArquivo > 0) {
        Arquivo a(pasta + QStringLiteral("/P000001.Pro"));
        a.escreve(QStringLiteral("GRUPO_TRIB|1|1|Normal|Tributação normal|"));
        a.escreve(QStringLiteral("GRUPO_TRIB|2|1|ST|Substituição tributária|"));
        for (int u = 1; u <= 3; ++u)
            a.escreve(QStringLiteral("UNIDADE|%1|'U%1'|'Unidade d''%1'|'N'|").arg(u));
        const Molde grupo(QStringLiteral("GRUPO"), layoutGrupo());
        const int gId = grupo.campo("ID"), gDescricao = grupo.campo("DESCRICAO"), gIcms = grupo.campo("ID_IMPOSTO_ICMS"),
                  gUnidade = grupo.campo("ID_UNIDADE_PRODUTO");
        for (int g = 1; g <= 5; ++g)
            a.escreve(grupo.linha({{gId, QString::number(g)},
                                   {gDescricao, QStringLiteral("Grupo %1").arg(g)},
                                   {gIcms, QStringLiteral("1")},
                                   {gUnidade, QStringLiteral("1")}}));
        for (int id = 1; id <= t.produtosArquivo; ++id)
            a.escreve(linhaProduto(id));
        const Molde pe(QStringLiteral("PRODUTO_EMPRESA"), layoutProdutoEmpresa());
        const int eId = pe.campo("ID"), eProduto = pe.campo("ID_PRODUTO"), eUnidade = pe.campo("ID_UNIDADE_PRODUTO"),
                  eEmpresa = pe.campo("ID_EMPRESA"), eCodigo = pe.campo("CODIGO_INTERNO"), eNome = pe.campo("NOME"),
                  eValor = pe.campo("VALOR_VENDA"), ePonto = pe.campo("PONTO_PEDIDO"), eGrupo = pe.campo("ID_GRUPO"),
                  eValor2 = pe.campo("VALOR_VENDA2"), eCusto = pe.campo("CUSTO_MEDIO");
        for (int i = 0; i < t.produtosEmpresaArquivo; ++i) {
            // Every other record is for the store itself, the rest for the other company.
            const int id = 1 + i / 2;
            const int empresa = 1 + i % 2;
            const double preco = precoDoProduto(id);
            a.escreve(pe.linha({{eId, QString::number(500000 + i)},
                                {eProduto, QString::number(id)},
                                {eUnidade, QStringLiteral("1")},
                                {eEmpresa, QString::number(empresa)},
                                {eCodigo, QString::number(id)},
                                {eNome, nomeDoProduto(id)},
                                {eValor, decimal(preco)},
                                {ePonto, QStringLiteral("1000")},
                                {eGrupo, QString::number(1 + id % 5)},
                                {eValor2, decimal(preco * 0.95)},
                                {eCusto, decimal(preco * 0.6)}}));
        }
        a.fecha();
        conta(QStringLiteral("Pro"), a);
    }

    // Movements between stores (T), out of the store (E) and between locations (I).
    {
        const Molde transf(QStringLiteral("TRANSF"), layoutTransf());
        const Molde det(QStringLiteral("TRANSFDET"), layoutTransfDet(), 1);
        const int tUid = transf.campo("UID"), tId = transf.campo("ID"), tData = transf.campo("DATA"),
                  tFornecedor = transf.campo("ID_FORNECEDOR"), tDoc = transf.campo("DOC"), tTipo = transf.campo("TIPO_MOV"),
                  tTotal = transf.campo("TOTAL_PEDIDO"), tEmpresa = transf.campo("ID_EMPRESA"),
                  tOrigem = transf.campo("ID_LOCAL_ORIGEM"), tDestino = transf.campo("ID_LOCAL_DESTINO"),
                  tEmpresaDestino = transf.campo("ID_EMPRESA_DESTINO");
        const int dProduto = det.campo("ID_PRODUTO"), dQtd = det.campo("QTD"), dPreco = det.campo("PRECO_COMPRA"),
                  dCusto = det.campo("CUSTO_MEDIO"), dTotal = det.campo("TOTAL_ITEM"), dLocal = det.campo("ID_LOCAL");
        for (int i = 0; i < t.transferencias; ++i) {
            Arquivo a(pasta + QStringLiteral("/T%1.Trf").arg(i + 1, 6, 10, QLatin1Char('0')));
            const int sorteio = entre(1, 10);
            const QString tipo = sorteio <= 6 ? QStringLiteral("T") : sorteio <= 8 ? QStringLiteral("E") : QStringLiteral("I");
            const QString uid = QStringLiteral("L1-TRF-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
            a.escreve(transf.linha({{tUid, uid},
                                    {tId, QString::number(i + 1)},
                                    {tData, QStringLiteral("10/05/2024")},
                                    {tFornecedor, QStringLiteral("6")},
                                    {tDoc, QString::number(i + 1)},
                                    {tTipo, tipo},
                                    {tTotal, QStringLiteral("100.00")},
                                    {tEmpresa, QStringLiteral("1")},
                                    {tOrigem, QString::number(tipo == u"I" ? 2 : 1)},
                                    {tDestino, QStringLiteral("1")},
                                    {tEmpresaDestino, QString::number(tipo == u"I" ? 1 : 2)}}));
            for (int n = entre(1, 20), k = 0; k < n; ++k) {
                const int produto = entre(1, t.produtosLoja);
                const int qtd = entre(1, 6);
                a.escreve(det.linha({{dProduto, QString::number(produto)},
                                     {dQtd, QString::number(qtd)},
                                     {dPreco, decimal(precoDoProduto(produto) * 0.55)},
                                     {dCusto, decimal(precoDoProduto(produto) * 0.6)},
                                     {dTotal, decimal(qtd * precoDoProduto(produto) * 0.55)},
                                     {dLocal, QStringLiteral("1")}}));
            }
            a.fecha();
            conta(QStringLiteral("Trf"), a);
        }
    }

    // Sales orders, with items and payments, and the cancellation of some of them.
    {
        const Molde pedido(QStringLiteral("PEDIDO"), layoutPedido());
        const Molde cancelado(QStringLiteral("PEDIDO_CANCELADO"), layoutPedido());
        const Molde item(QStringLiteral("PEDIDO_ITEM"), layoutPedidoItem());
        const Molde pgto(QStringLiteral("PEDIDO_PGTO"), layoutPedidoPgto());
        const int cUid = pedido.campo("UID"), cId = pedido.campo("ID"), cPessoa = pedido.campo("ID_PESSOA"),
                  cCondicao = pedido.campo("ID_CONDICOES_PAGAMENTO"), cVendedor = pedido.campo("ID_VENDEDOR"),
                  cCodigo = pedido.campo("CODIGO"), cCadastro = pedido.campo("DATA_CADASTRO"),
                  cEntrega = pedido.campo("DATA_PREVISTA_ENTREGA"), cSaida = pedido.campo("DATA_SAIDA"),
                  cValidade = pedido.campo("VALIDADE"), cSubtotal = pedido.campo("VALOR_SUBTOTAL"),
                  cTotal = pedido.campo("VALOR_TOTAL"), cStatus = pedido.campo("STATUS_PEDIDO"), cTipo = pedido.campo("TIPO"),
                  cEmpresa = pedido.campo("ID_EMPRESA"), cNome = pedido.campo("NOME"), cCpf = pedido.campo("CPF_CNPJ");
        const int iUid = item.campo("UID"), iId = item.campo("ID"), iProduto = item.campo("ID_PRODUTO"),
                  iQtd = item.campo("QUANTIDADE"), iUnitario = item.campo("VALOR_UNITARIO"),
                  iSubtotal = item.campo("VALOR_SUBTOTAL"), iTotal = item.campo("VALOR_TOTAL"),
                  iFaturar = item.campo("QTD_A_FATURAR"), iVendedor = item.campo("ID_VENDEDOR"), iLocal = item.campo("ID_LOCAL"),
                  iFator = item.campo("FATOR_CONVERSAO"), iNumero = item.campo("NUMERO_ITEM"),
                  iCusto = item.campo("PRECO_CUSTO"), iCodigo = item.campo("CODIGO_INTERNO");
        const int gUid = pgto.campo("UID"), gId = pgto.campo("ID"), gCondicao = pgto.campo("ID_CONDICOES_PAGAMENTO"),
                  gValor = pgto.campo("VALOR"), gData = pgto.campo("DATA"), gEmpresa = pgto.campo("ID_EMPRESA"),
                  gParcelas = pgto.campo("QTD_PARCELA"), gConta = pgto.campo("ID_CONTA_CAIXA");
        const auto cabecalho = [&](const Molde& m, const QString& uid, int i, double total) {
            const bool comDocumento = i % 10 >= 3;
            const int doc = i % 4 == 0 ? 2 * t.clientesLoja + i / 4 : i % std::max(1, t.clientesLoja);
            return m.linha({{cUid, uid},
                            {cId, QString::number(i + 1)},
                            {cPessoa, comDocumento ? QStringLiteral("77") : QStringLiteral("5")},
                            {cCondicao, QStringLiteral("1")},
                            {cVendedor, QString::number(1 + i % 7)},
                            {cCodigo, QString::number(i + 1)},
                            {cCadastro, QStringLiteral("10/05/2024")},
                            {cEntrega, QStringLiteral("10/05/2024")},
                            {cSaida, QStringLiteral("10/05/2024")},
                            {cValidade, QStringLiteral("0")},
                            {cSubtotal, decimal(total)},
                            {cTotal, decimal(total)},
                            {cStatus, &m == &cancelado ? QStringLiteral("CANCELADO") : QStringLiteral("FATURADO")},
                            {cTipo, QStringLiteral("P")},
                            {cEmpresa, QStringLiteral("1")},
                            {cNome, comDocumento ? QStringLiteral("Cliente %1").arg(doc) : QString()},
                            {cCpf, comDocumento ? documento(doc) : QString()}});
        };
        for (int i = 0; i < t.pedidos; ++i) {
            Arquivo a(pasta + QStringLiteral("/V%1.Ped").arg(i + 1, 6, 10, QLatin1Char('0')));
            const QString uid = QStringLiteral("L1-CX%1-%2").arg(1 + i % 4).arg(i + 1, 6, 10, QLatin1Char('0'));
            QStringList itens;
            double total = 0;
            for (int n = entre(1, 20), k = 0; k < n; ++k) {
                const int produto = entre(1, t.produtosLoja);
                const double qtd = entre(1, 8) / (k % 5 == 4 ? 2.0 : 1.0);
                const double preco = precoDoProduto(produto);
                total += qtd * preco;
                const int chave = (i + 1) * 100 + k;
                itens << item.linha({{iUid, QStringLiteral("%1-I%2").arg(uid).arg(k + 1)},
                                     {iId, QString::number(chave)},
                                     {iProduto, QString::number(produto)},
                                     {iQtd, QString::number(qtd)},
                                     {iUnitario, decimal(preco)},
                                     {iSubtotal, decimal(qtd * preco)},
                                     {iTotal, decimal(qtd * preco)},
                                     {iFaturar, QString::number(qtd)},
                                     {iVendedor, QString::number(1 + i % 7)},
                                     {iLocal, QString::number(1 + k % 2)},
                                     {iFator, QStringLiteral("1")},
                                     {iNumero, QString::number(k + 1)},
                                     {iCusto, decimal(preco * 0.6)},
                                     {iCodigo, QString::number(produto)}});
            }
            a.escreve(cabecalho(pedido, uid, i, total));
            for (const QString& linha : itens)
                a.escreve(linha);
            const int pagamentos = entre(1, 3);
            for (int k = 0; k < pagamentos; ++k)
                a.escreve(pgto.linha({{gUid, QStringLiteral("%1-P%2").arg(uid).arg(k + 1)},
                                      {gId, QString::number((i + 1) * 10 + k)},
                                      {gCondicao, QString::number(1 + k)},
                                      {gValor, decimal(total / pagamentos)},
                                      {gData, QStringLiteral("10/05/2024")},
                                      {gEmpresa, QStringLiteral("1")},
                                      {gParcelas, QStringLiteral("1")},
                                      {gConta, QStringLiteral("1")}}));
            a.fecha();
            conta(QStringLiteral("Ped"), a);
        }
        for (int c = 0; c < t.cancelamentos && t.pedidos > 0; ++c) {
            const int i = (c * 37) % t.pedidos;
            const QString uid = QStringLiteral("L1-CX%1-%2").arg(1 + i % 4).arg(i + 1, 6, 10, QLatin1Char('0'));
            Arquivo a(pasta + QStringLiteral("/X%1.Can").arg(c + 1, 6, 10, QLatin1Char('0')));
            a.escreve(cabecalho(cancelado, uid, i, 0));
            a.fecha();
            conta(QStringLiteral("Can"), a);
        }
    }
    return conteudo;
}

void escreveArquivoProdutos(const QString& caminho, int linhas)
{
    Arquivo a(caminho);
    for (int id = 1; id <= linhas; ++id)
        a.escreve(linhaProduto(id));
}

void escreveArquivosProdutos(const QString& pasta, int arquivos, int linhasPorArquivo, int primeiroId)
{
    if (!QDir().mkpath(pasta))
        falha(QStringLiteral("cannot create ") + pasta);
    int id = primeiroId;
    for (int i = 0; i < arquivos; ++i) {
        Arquivo a(pasta + QStringLiteral("/P%1.Pro").arg(i + 1, 6, 10, QLatin1Char('0')));
        for (int j = 0; j < linhasPorArquivo; ++j)
            a.escreve(linhaProduto(id++));
    }
}

void escreveArquivosOciosos(const QString& pasta, int quantidade)
{
    if (!QDir().mkpath(pasta))
        falha(QStringLiteral("cannot create ") + pasta);
    static const char* const tipos[] = {"Cli", "Pro", "Trf", "Ped", "Can"};
    for (int i = 0; i < quantidade; ++i) {
        QFile arquivo(pasta + QStringLiteral("/%1.%2").arg(i + 1, 6, 10, QLatin1Char('0')).arg(QLatin1String(tipos[i % 5])));
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write("TAG|1|\r\n") != 8)
            falha(QStringLiteral("cannot write ") + arquivo.fileName());
    }
}

void copiaPasta(const QString& origem, const QString& destino)
{
    if (!QDir().mkpath(destino))
        falha(QStringLiteral("cannot create ") + destino);
    for (const QString& nome : QDir(origem).entryList(QDir::Files)) {
        QFile::remove(destino + u'/' + nome);
        if (!QFile::copy(origem + u'/' + nome, destino + u'/' + nome))
            falha(QStringLiteral("cannot copy %1 to %2").arg(nome, destino));
    }
}
