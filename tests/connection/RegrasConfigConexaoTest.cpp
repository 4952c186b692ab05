// The rules of the connection setup dialog: what it reads from a parameter file, how a test and a
// confirmation rewrite its lines, how the file is written back, and the test against real databases.
#include "connection/RegrasConfigConexao.h"
#include "session/TSQLConnection.h"
#include "platform/Erro.h"
#include "support/BancoDeTeste.h"
#include "support/GravadorLog.h"
#include "support/Impressao.h"
#include "support/PastaDePrograma.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <sys/stat.h>

namespace {

const QString kMySQL = QStringLiteral("MYSQL");
const QString kFirebird = QStringLiteral("FIREBIRD");
const QString kArquivoMySQL = QStringLiteral("MySQL_DBExpress_conn.txt");
const QString kArquivoFirebird = QStringLiteral("Firebird_DBExpress_conn.txt");

void gravaBytes(const QString& caminho, const QByteArray& bytes)
{
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    arquivo.write(bytes);
}

QByteArray leBytes(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return "<não lido>";
    return arquivo.readAll();
}

mode_t modo(const QString& caminho)
{
    struct stat info {};
    if (::stat(QFile::encodeName(caminho).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

TEST(RegrasConfigConexaoTest, SeparaServerAndDatabaseFromTheParameterLines)
{
    const struct {
        const char* caso;
        QString sgbd;
        QStringList linhas;
        QString servidor;
        QString caminho;
    } casos[] = {
        {"drive letter: one colon, the whole path", kFirebird, {QStringLiteral("Database=C:\\dados\\loja.fdb")},
         QStringLiteral("localhost"), QStringLiteral("C:\\dados\\loja.fdb")},
        {"server, drive letter and path: split at the first colon", kFirebird,
         {QStringLiteral("Database=10.0.0.5:D:\\dados\\loja.fdb")}, QStringLiteral("10.0.0.5"),
         QStringLiteral("D:\\dados\\loja.fdb")},
        {"a local path without colon", kFirebird, {QStringLiteral("Database=/srv/loja.fdb")},
         QStringLiteral("localhost"), QStringLiteral("/srv/loja.fdb")},
        {"server and a path of this system: one colon that is no drive letter", kFirebird,
         {QStringLiteral("Database=loja01:/srv/loja.fdb")}, QStringLiteral("loja01"), QStringLiteral("/srv/loja.fdb")},
        {"the server form written back by the dialog reads the same", kFirebird,
         {QStringLiteral("Database=localhost:/srv/loja.fdb")}, QStringLiteral("localhost"),
         QStringLiteral("/srv/loja.fdb")},
        {"the last Database= line counts", kFirebird,
         {QStringLiteral("Database=C:\\velho.fdb"), QStringLiteral("User_Name=SYSDBA"),
          QStringLiteral("Database=srv:E:\\novo.fdb")},
         QStringLiteral("srv"), QStringLiteral("E:\\novo.fdb")},
        {"Firebird ignores HostName=", kFirebird,
         {QStringLiteral("HostName=outro"), QStringLiteral("Database=C:\\loja.fdb")}, QStringLiteral("localhost"),
         QStringLiteral("C:\\loja.fdb")},
        {"no Database= line", kFirebird, {QStringLiteral("User_Name=SYSDBA")}, QStringLiteral("localhost"), QString()},
        {"a key not at the start of the line is not read", kFirebird,
         {QStringLiteral("Database=C:\\certo.fdb"), QStringLiteral("#Database=srv:C:\\comentado.fdb")},
         QStringLiteral("localhost"), QStringLiteral("C:\\certo.fdb")},
        {"MySQL: last HostName= and last Database=", kMySQL,
         {QStringLiteral("HostName=srv1"), QStringLiteral("Database=loja"), QStringLiteral("HostName=srv2")},
         QStringLiteral("srv2"), QStringLiteral("loja")},
        {"MySQL: the value is everything after the first '='", kMySQL,
         {QStringLiteral("HostName=srv"), QStringLiteral("Database=a=b")}, QStringLiteral("srv"),
         QStringLiteral("a=b")},
        {"MySQL: the key is matched with its case", kMySQL,
         {QStringLiteral("hostname=srv"), QStringLiteral("Database=loja")}, QString(), QStringLiteral("loja")},
        {"MySQL: colons mean nothing", kMySQL,
         {QStringLiteral("HostName=::1"), QStringLiteral("Database=x:y:z")}, QStringLiteral("::1"),
         QStringLiteral("x:y:z")},
    };
    for (const auto& caso : casos) {
        const RegrasConfigConexao::ServidorEBanco valores = RegrasConfigConexao::separa(caso.linhas, caso.sgbd);
        EXPECT_EQ(valores.servidor, caso.servidor) << caso.caso;
        EXPECT_EQ(valores.caminho, caso.caminho) << caso.caso;
    }
}

TEST(RegrasConfigConexaoTest, TestReplacesLinesHoldingTheKeyAnywhereConfirmReplacesOnlyAtTheStart)
{
    const QStringList mysql{QStringLiteral("DriverName=MySQL"), QStringLiteral("#HostName=antigo"),
                            QStringLiteral("HostName=srv"),     QStringLiteral("Database=loja"),
                            QStringLiteral("User_Name=u"),      QStringLiteral("Password=p")};
    EXPECT_EQ(RegrasConfigConexao::linhasDoTeste(mysql, kMySQL, QStringLiteral("novo"), QStringLiteral("base")),
              (QStringList{QStringLiteral("DriverName=MySQL"), QStringLiteral("HostName=novo"),
                           QStringLiteral("HostName=novo"), QStringLiteral("Database=base"),
                           QStringLiteral("User_Name=u"), QStringLiteral("Password=p")}));
    EXPECT_EQ(RegrasConfigConexao::linhasConfirmadas(mysql, kMySQL, QStringLiteral("novo"), QStringLiteral("base")),
              (QStringList{QStringLiteral("DriverName=MySQL"), QStringLiteral("#HostName=antigo"),
                           QStringLiteral("HostName=novo"), QStringLiteral("Database=base"),
                           QStringLiteral("User_Name=u"), QStringLiteral("Password=p")}));

    const QStringList firebird{QStringLiteral("Database=C:\\a.fdb"), QStringLiteral(";Database=velho"),
                               QStringLiteral("HostName=fica")};
    EXPECT_EQ(RegrasConfigConexao::linhasDoTeste(firebird, kFirebird, QStringLiteral("srv"), QStringLiteral("C:\\b.fdb")),
              (QStringList{QStringLiteral("Database=srv:C:\\b.fdb"), QStringLiteral("Database=srv:C:\\b.fdb"),
                           QStringLiteral("HostName=fica")}));
    EXPECT_EQ(RegrasConfigConexao::linhasConfirmadas(firebird, kFirebird, QStringLiteral("srv"),
                                               QStringLiteral("C:\\b.fdb")),
              (QStringList{QStringLiteral("Database=srv:C:\\b.fdb"), QStringLiteral(";Database=velho"),
                           QStringLiteral("HostName=fica")}));
}

TEST(RegrasConfigConexaoTest, AMissingKeyLineIsNeverAdded)
{
    const QStringList semHost{QStringLiteral("DriverName=MySQL"), QStringLiteral("Database=loja")};
    for (const QStringList& resultado :
         {RegrasConfigConexao::linhasDoTeste(semHost, kMySQL, QStringLiteral("srv"), QStringLiteral("outra")),
          RegrasConfigConexao::linhasConfirmadas(semHost, kMySQL, QStringLiteral("srv"), QStringLiteral("outra"))}) {
        EXPECT_EQ(resultado, (QStringList{QStringLiteral("DriverName=MySQL"), QStringLiteral("Database=outra")}));
    }
    const QStringList vazio{QStringLiteral("User_Name=SYSDBA")};
    EXPECT_EQ(RegrasConfigConexao::linhasConfirmadas(vazio, kFirebird, QStringLiteral("srv"), QStringLiteral("x")), vazio);
}

TEST(RegrasConfigConexaoTest, ConfirmationChecksTheBoxesTrimmedServerFirst)
{
    using Falta = RegrasConfigConexao::Falta;
    const struct {
        QString servidor;
        QString caminho;
        Falta falta;
    } casos[] = {
        {QString(), QStringLiteral("loja"), Falta::Servidor},
        {QStringLiteral("   "), QStringLiteral("loja"), Falta::Servidor},
        {QString(), QString(), Falta::Servidor},
        {QStringLiteral("srv"), QString(), Falta::Caminho},
        {QStringLiteral("srv"), QStringLiteral(" \t "), Falta::Caminho},
        {QStringLiteral(" srv "), QStringLiteral(" loja "), Falta::Nada},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(RegrasConfigConexao::confere(caso.servidor, caso.caminho), caso.falta)
            << caso.servidor.toStdString() << "|" << caso.caminho.toStdString();
}

TEST(RegrasConfigConexaoTest, ReadsTheKindFromConexaoIniAndItsParameterFile)
{
    PastaDePrograma pasta;
    pasta.escreveConexaoIni(QStringLiteral("firebird"));
    pasta.escreve(kArquivoFirebird, {QStringLiteral("Database=srv:C:\\lojas\\centro.fdb")});
    EXPECT_EQ(RegrasConfigConexao::sgbdConfigurado(), kFirebird);
    EXPECT_EQ(RegrasConfigConexao::arquivoParametros(kFirebird), pasta.caminho() + kArquivoFirebird);
    EXPECT_EQ(RegrasConfigConexao::arquivoParametros(kMySQL), pasta.caminho() + kArquivoMySQL);
    EXPECT_EQ(RegrasConfigConexao::arquivoParametros(QStringLiteral("ORACLE")), QString());
    const RegrasConfigConexao::ServidorEBanco valores = RegrasConfigConexao::leParametros(kFirebird);
    EXPECT_EQ(valores.servidor, QStringLiteral("srv"));
    EXPECT_EQ(valores.caminho, QStringLiteral("C:\\lojas\\centro.fdb"));
    EXPECT_THROW(RegrasConfigConexao::leParametros(kMySQL), Erro);
    EXPECT_THROW(RegrasConfigConexao::leParametros(QStringLiteral("ORACLE")), Erro);
}

TEST(RegrasConfigConexaoTest, ConfirmWritesTheFileBackInItsOwnEncodingAndLineEnds)
{
    const struct {
        const char* caso;
        QString sgbd;
        QByteArray antes;
        QString servidor;
        QString caminho;
        QByteArray depois;
    } casos[] = {
        {"Windows-1252, CR LF, drive letter gets localhost", kFirebird,
         "DriverName=Firebird\r\n; base da lo\xE7" "a\r\nDatabase=C:\\dados\\loja.fdb\r\nPassword=s\xEA" "nha\r\n",
         QStringLiteral("localhost"), QStringLiteral("C:\\dados\\loja.fdb"),
         "DriverName=Firebird\r\n; base da lo\xE7" "a\r\nDatabase=localhost:C:\\dados\\loja.fdb\r\nPassword=s\xEA"
         "nha\r\n"},
        {"Windows-1252: a new value in the code page", kMySQL, "HostName=a\r\nDatabase=b\r\n",
         QStringLiteral("servidor-são"), QStringLiteral("ação"), "HostName=servidor-s\xE3o\r\nDatabase=a\xE7\xE3o\r\n"},
        {"UTF-8 with its mark, LF, no line end at the end", kMySQL,
         "\xEF\xBB\xBF" "HostName=velho\nDatabase=loja\nUser_Name=jo\xC3\xA3o",
         QStringLiteral("novo"), QStringLiteral("filial_ção"),
         "\xEF\xBB\xBF" "HostName=novo\nDatabase=filial_\xC3\xA7\xC3\xA3o\nUser_Name=jo\xC3\xA3o"},
        {"UTF-16 little-endian with its mark", kMySQL,
         QByteArray("\xFF\xFE" "H\0=\0a\0\r\0\n\0", 12), QStringLiteral("ç"), QStringLiteral("x"),
         QByteArray("\xFF\xFE" "H\0=\0a\0\r\0\n\0", 12)},
        {"mixed line ends stay as they were, line by line", kMySQL,
         "HostName=a\rDatabase=b\nX=1\r\n", QStringLiteral("s"), QStringLiteral("d"),
         "HostName=s\rDatabase=d\nX=1\r\n"},
        {"boxes are written untrimmed", kMySQL, "HostName=a\r\nDatabase=b\r\n", QStringLiteral(" srv "),
         QStringLiteral("loja "), "HostName= srv \r\nDatabase=loja \r\n"},
        {"a key after a comment mark is left alone", kMySQL, "#HostName=antigo\r\nHostName=a\r\n",
         QStringLiteral("novo"), QStringLiteral("x"), "#HostName=antigo\r\nHostName=novo\r\n"},
    };
    for (const auto& caso : casos) {
        PastaDePrograma pasta;
        const QString arquivo = RegrasConfigConexao::arquivoParametros(caso.sgbd);
        gravaBytes(arquivo, caso.antes);
        RegrasConfigConexao::grava(caso.sgbd, caso.servidor, caso.caminho);
        EXPECT_EQ(leBytes(arquivo), caso.depois) << caso.caso;
    }
}

TEST(RegrasConfigConexaoTest, UTF16FileRoundTripsReplacedLines)
{
    PastaDePrograma pasta;
    const QString arquivo = RegrasConfigConexao::arquivoParametros(kMySQL);
    const QString texto = QStringLiteral("HostName=a\r\nDatabase=b\r\n");
    for (const auto& [marca, conversor] : {std::pair{QByteArray("\xFF\xFE"), QStringConverter::Utf16LE},
                                           std::pair{QByteArray("\xFE\xFF"), QStringConverter::Utf16BE}}) {
        gravaBytes(arquivo, marca + QByteArray(QStringEncoder(conversor).encode(texto)));
        RegrasConfigConexao::grava(kMySQL, QStringLiteral("srv-ç"), QStringLiteral("loja"));
        EXPECT_EQ(leBytes(arquivo),
                  marca + QByteArray(QStringEncoder(conversor).encode(QStringLiteral("HostName=srv-ç\r\nDatabase=loja\r\n"))));
    }
}

TEST(RegrasConfigConexaoTest, ConfirmKeepsThePermissionsOfTheFile)
{
    for (const mode_t permissoes : {mode_t(0600), mode_t(0640), mode_t(0644), mode_t(0660)}) {
        PastaDePrograma pasta;
        const QString arquivo = RegrasConfigConexao::arquivoParametros(kMySQL);
        gravaBytes(arquivo, "HostName=a\r\nDatabase=b\r\nPassword=segredo\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), permissoes), 0);
        RegrasConfigConexao::grava(kMySQL, QStringLiteral("srv"), QStringLiteral("loja"));
        EXPECT_EQ(modo(arquivo), permissoes) << std::oct << permissoes;
        EXPECT_EQ(leBytes(arquivo), QByteArray("HostName=srv\r\nDatabase=loja\r\nPassword=segredo\r\n"));
    }
}

TEST(RegrasConfigConexaoTest, ConfirmWritesTheFileOfTheChosenKindOnly)
{
    // The kind switched in the list after creation: the boxes' MySQL values go to the Firebird file.
    PastaDePrograma pasta;
    gravaBytes(pasta.caminho() + kArquivoMySQL, "HostName=srv\r\nDatabase=loja\r\n");
    gravaBytes(pasta.caminho() + kArquivoFirebird, "Database=C:\\x.fdb\r\n");
    RegrasConfigConexao::grava(kFirebird, QStringLiteral("srv"), QStringLiteral("loja"));
    EXPECT_EQ(leBytes(pasta.caminho() + kArquivoFirebird), QByteArray("Database=srv:loja\r\n"));
    EXPECT_EQ(leBytes(pasta.caminho() + kArquivoMySQL), QByteArray("HostName=srv\r\nDatabase=loja\r\n"));
}

TEST(RegrasConfigConexaoTest, ConfirmWithoutAParameterFileFailsAndCreatesNothing)
{
    PastaDePrograma pasta;
    try {
        RegrasConfigConexao::grava(kMySQL, QStringLiteral("srv"), QStringLiteral("loja"));
        ADD_FAILURE() << "a missing file was written";
    } catch (const Erro& erro) {
        EXPECT_TRUE(erro.mensagem().contains(kArquivoMySQL)) << erro.mensagem().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(pasta.caminho() + kArquivoMySQL));
}

TEST(RegrasConfigConexaoTest, ParameterFilesReadableByOthersAreReported)
{
    PastaDePrograma pasta;
    const struct {
        QString nome;
        mode_t permissoes;
        bool exposto;
    } casos[] = {
        {kArquivoMySQL, 0600, false},
        {kArquivoFirebird, 0644, true},
        {QStringLiteral("Firebird_DBExpress2_conn.txt"), 0640, true},
        {QStringLiteral("Oracle_DBExpress_conn.txt"), 0604, true},
        {QStringLiteral("DB2_DBExpress_conn.txt"), 0400, false},
        {QStringLiteral("Outro_DBExpress_conn.txt"), 0644, false},  // not a name of the driver table
    };
    QStringList esperados;
    for (const auto& caso : casos) {
        gravaBytes(pasta.caminho() + caso.nome, "Password=segredo\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(pasta.caminho() + caso.nome).constData(), caso.permissoes), 0);
        if (caso.exposto)
            esperados << pasta.caminho() + caso.nome;
    }
    QStringList expostos = RegrasConfigConexao::arquivosExpostos();
    expostos.sort();
    esperados.sort();
    EXPECT_EQ(expostos, esperados);

    GravadorLog log;
    RegrasConfigConexao::avisaArquivosExpostos();
    ASSERT_EQ(log.linhas.size(), esperados.size());
    EXPECT_FALSE(log.tudo().contains(QStringLiteral("segredo")));
    EXPECT_TRUE(log.tudo().contains(kArquivoFirebird));
    EXPECT_FALSE(log.tudo().contains(kArquivoMySQL));
}

TEST(RegrasConfigConexaoTest, TheMySQLFormHasTheAccountTheFirebirdFormTheBrowseButton)
{
    EXPECT_TRUE(RegrasConfigConexao::formulario(kMySQL).acesso);
    EXPECT_FALSE(RegrasConfigConexao::formulario(kMySQL).procuraArquivo);
    EXPECT_FALSE(RegrasConfigConexao::formulario(kFirebird).acesso);
    EXPECT_TRUE(RegrasConfigConexao::formulario(kFirebird).procuraArquivo);
    EXPECT_FALSE(RegrasConfigConexao::formulario(QStringLiteral("ORACLE")).acesso);
}

TEST(RegrasConfigConexaoTest, TheAccountOfAMySQLFormIsReadWrittenAndItsPasswordNeverReadBack)
{
    const QStringList arquivo = {QStringLiteral("DriverName=MySQL"), QStringLiteral("HostName=db1"),
                                 QStringLiteral("port=3306"), QStringLiteral("Database=loja"),
                                 QStringLiteral("User_Name=antigo"), QStringLiteral("Password=guardada")};
    const RegrasConfigConexao::ServidorEBanco lido = RegrasConfigConexao::separa(arquivo, kMySQL);
    EXPECT_EQ(lido.porta, QStringLiteral("3306"));
    EXPECT_EQ(lido.usuario, QStringLiteral("antigo"));

    // An empty password keeps the stored one; the port's key is matched in any letter case.
    EXPECT_EQ(RegrasConfigConexao::linhasConfirmadas(arquivo, kMySQL, QStringLiteral("db2"), QStringLiteral("loja"),
                                                     RegrasConfigConexao::Acesso{QStringLiteral("3307"),
                                                                                 QStringLiteral("quibral"), QString()}),
              (QStringList{QStringLiteral("DriverName=MySQL"), QStringLiteral("HostName=db2"), QStringLiteral("Port=3307"),
                           QStringLiteral("Database=loja"), QStringLiteral("User_Name=quibral"),
                           QStringLiteral("Password=guardada")}));
    // A typed password replaces it; keys the file lacks are added when there is a value.
    EXPECT_EQ(RegrasConfigConexao::linhasDoTeste({QStringLiteral("HostName=db1"), QStringLiteral("Database=loja")}, kMySQL,
                                                 QStringLiteral("db1"), QStringLiteral("loja"),
                                                 RegrasConfigConexao::Acesso{QStringLiteral("3307"), QStringLiteral("quibral"),
                                                                             QStringLiteral("nova-senha")}),
              (QStringList{QStringLiteral("HostName=db1"), QStringLiteral("Database=loja"), QStringLiteral("Port=3307"),
                           QStringLiteral("User_Name=quibral"), QStringLiteral("Password=nova-senha")}));
    // Firebird has no account form: its lines stay as they are.
    const QStringList firebird = {QStringLiteral("Database=/srv/loja.fdb"), QStringLiteral("User_Name=SYSDBA"),
                                  QStringLiteral("Password=guardada")};
    EXPECT_EQ(RegrasConfigConexao::linhasConfirmadas(firebird, kFirebird, QString(), QStringLiteral("/srv/loja.fdb"),
                                                     RegrasConfigConexao::Acesso{QStringLiteral("1"), QStringLiteral("x"),
                                                                                 QStringLiteral("y")}),
              firebird);
}

TEST(RegrasConfigConexaoTest, ConfirmWritesAnAddedAccountLineWithTheFilesLineEnds)
{
    PastaDePrograma pasta;
    const QString caminho = pasta.caminho() + kArquivoMySQL;
    gravaBytes(caminho, "HostName=db1\r\nDatabase=loja\r\nPassword=guardada");
    RegrasConfigConexao::grava(kMySQL, QStringLiteral("db1"), QStringLiteral("loja"),
                               RegrasConfigConexao::Acesso{QStringLiteral("3307"), QStringLiteral("quibral"), QString()});
    EXPECT_EQ(leBytes(caminho),
              QByteArray("HostName=db1\r\nDatabase=loja\r\nPassword=guardada\r\nPort=3307\r\nUser_Name=quibral\r\n"));
}

TEST(RegrasConfigConexaoTest, APortMustBeANumberOfAPortWhenGiven)
{
    using Falta = RegrasConfigConexao::Falta;
    const QString servidor = QStringLiteral("db1");
    const QString banco = QStringLiteral("loja");
    EXPECT_EQ(RegrasConfigConexao::confere(servidor, banco, QString()), Falta::Nada);
    EXPECT_EQ(RegrasConfigConexao::confere(servidor, banco, QStringLiteral(" 3306 ")), Falta::Nada);
    for (const char* porta : {"abc", "0", "65536", "-1", "33 06"})
        EXPECT_EQ(RegrasConfigConexao::confere(servidor, banco, QLatin1String(porta)), Falta::Porta) << porta;
    EXPECT_EQ(RegrasConfigConexao::confere(QString(), banco, QStringLiteral("abc")), Falta::Servidor);
}

TEST(RegrasConfigConexaoTest, TheReasonTheDialogOpensWithIsInPortugueseAndShort)
{
    EXPECT_EQ(RegrasConfigConexao::textoDoMotivo(QString()), QString());
    EXPECT_EQ(RegrasConfigConexao::textoDoMotivo(
                  QStringLiteral("Não foi possível conectar ao banco MySQL (loja): Servidor do banco não responde "
                                 "(127.0.0.1): fora do ar, fora da rede ou endereço/porta errados; confira HostName e Port | "
                                 "texto do sistema: Can't connect to server on '127.0.0.1' (115) QMYSQL: Unable to connect")),
              QStringLiteral("Sem conexão com o banco: Servidor do banco não responde (127.0.0.1): fora do ar, fora da rede "
                             "ou endereço/porta errados; confira HostName e Port"));
}

// ---- The test button against real databases ----
//
// A Firebird database is tested as the program opens it: server:path through the server, a
// path alone by the embedded engine; MySQL takes server and database from their own boxes.

class TesteConexaoTest : public ::testing::TestWithParam<FormaBanco> {
protected:
    void SetUp() override
    {
        banco = std::make_unique<BancoDeTeste>(GetParam());
        linhas = banco->parametros();
        pasta.escreve(banco->arquivoParametros(), linhas);
        for (const QString& linha : linhas) {
            if (!linha.startsWith(QStringLiteral("Database=")))
                continue;
            if (GetParam() == FormaBanco::MySQL) {
                caminho = linha.mid(9);
            } else if (linha.mid(9).contains(u':')) {
                // "Database=host:path"
                servidor = linha.mid(9).section(u':', 0, 0);
                caminho = linha.mid(9).section(u':', 1);
            } else {
                caminho = linha.mid(9);  // a file of this machine: no server
            }
        }
        for (const QString& linha : linhas) {
            if (GetParam() == FormaBanco::MySQL && linha.startsWith(QStringLiteral("HostName=")))
                servidor = linha.mid(9);
        }
        ASSERT_EQ(servidor.isEmpty(), GetParam() == FormaBanco::FirebirdEmbarcado);
        ASSERT_FALSE(caminho.isEmpty());
    }

    QString sgbd() const { return banco->sgbd(); }
    QString arquivo() const { return pasta.caminho() + banco->arquivoParametros(); }

    PastaDePrograma pasta;
    std::unique_ptr<BancoDeTeste> banco;
    QStringList linhas;
    QString servidor;
    QString caminho;
};

TEST_P(TesteConexaoTest, ACorrectDatabaseOpensTheConnectionWithoutTouchingTheFile)
{
    const QByteArray antes = leBytes(arquivo());
    TSQLConnection conexao(QStringLiteral("Conexao"));
    RegrasConfigConexao::testa(conexao, sgbd(), servidor, caminho);
    EXPECT_TRUE(conexao.Connected());
    EXPECT_EQ(conexao.DriverName(), banco->nomeBanco());
    EXPECT_EQ(conexao.parametro(QStringLiteral("Database")),
              GetParam() == FormaBanco::MySQL || servidor.isEmpty() ? caminho : servidor + u':' + caminho);
    EXPECT_EQ(conexao.parametro(QStringLiteral("Password")), banco->senha());
    EXPECT_EQ(leBytes(arquivo()), antes);
}

TEST_P(TesteConexaoTest, AWrongDatabaseFailsWithTheShortTextAndTheDriversReason)
{
    TSQLConnection conexao(QStringLiteral("Conexao"));
    const QString errado = GetParam() == FormaBanco::MySQL ? QStringLiteral("qbt_base_que_nao_existe")
                                                           : caminho + QStringLiteral(".nao_existe.fdb");
    GravadorLog log;
    try {
        RegrasConfigConexao::testa(conexao, sgbd(), servidor, errado);
        ADD_FAILURE() << "a wrong database connected";
    } catch (const Erro& erro) {
        // The operator's text first; under it, what the driver said (the wrong database named).
        EXPECT_TRUE(erro.mensagem().startsWith(QStringLiteral("Falha na Conexão!\n\n"))) << erro.mensagem().toStdString();
        EXPECT_TRUE(erro.mensagem().contains(GetParam() == FormaBanco::MySQL ? errado : QStringLiteral("nao_existe")))
            << erro.mensagem().toStdString();
        // In Portuguese, with what to do; the driver's own words stay in the log.
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("não existe"))) << erro.mensagem().toStdString();
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("confira"))) << erro.mensagem().toStdString();
        EXPECT_FALSE(erro.mensagem().contains(banco->senha()));
    }
    EXPECT_FALSE(conexao.Connected());
    // The reason is kept in the program log, never with the password.
    EXPECT_TRUE(log.tudo().contains(errado)) << log.tudo().toStdString();
    EXPECT_FALSE(log.tudo().contains(banco->senha()));
}

TEST_P(TesteConexaoTest, AKeyBehindACommentMarkIsReplacedForTheTest)
{
    // The test matches the key anywhere in a line: a commented line becomes a live one.
    QStringList comComentario;
    for (const QString& linha : linhas) {
        if (linha.startsWith(QStringLiteral("Database=")))
            comComentario << QStringLiteral("#Database=nada");
        else
            comComentario << linha;
    }
    pasta.escreve(banco->arquivoParametros(), comComentario);
    TSQLConnection conexao(QStringLiteral("Conexao"));
    RegrasConfigConexao::testa(conexao, sgbd(), servidor, caminho);
    EXPECT_TRUE(conexao.Connected());
}

/// The MySQL form's own account: what is typed is what the test tries.
using TesteContaMySQLTest = TesteConexaoTest;

TEST_P(TesteContaMySQLTest, TheTypedAccountIsTestedAndAWrongOneSaysAccessDenied)
{
    const QString usuario = qEnvironmentVariable("QB_TEST_MYSQL_USER");
    QString porta;
    for (const QString& linha : linhas) {
        if (linha.startsWith(QStringLiteral("Port=")))
            porta = linha.mid(5);
    }
    // The file holds a wrong password: the typed one wins.
    QStringList errada = linhas;
    for (QString& linha : errada) {
        if (linha.startsWith(QStringLiteral("Password=")))
            linha = QStringLiteral("Password=nao-e-esta");
    }
    pasta.escreve(banco->arquivoParametros(), errada);
    {
        TSQLConnection conexao(QStringLiteral("Conexao"));
        RegrasConfigConexao::testa(conexao, sgbd(), servidor, caminho, RegrasConfigConexao::Acesso{porta, usuario, banco->senha()});
        EXPECT_TRUE(conexao.Connected());
    }
    // With the stored (wrong) password kept: refused, said in Portuguese.
    TSQLConnection conexao(QStringLiteral("Conexao"));
    try {
        RegrasConfigConexao::testa(conexao, sgbd(), servidor, caminho, RegrasConfigConexao::Acesso{porta, usuario, QString()});
        ADD_FAILURE() << "a wrong password connected";
    } catch (const Erro& erro) {
        EXPECT_TRUE(erro.mensagem().contains(QStringLiteral("Acesso negado ao usuário %1").arg(usuario)))
            << erro.mensagem().toStdString();
        EXPECT_FALSE(erro.mensagem().contains(QStringLiteral("nao-e-esta")));
    }
}

INSTANTIATE_TEST_SUITE_P(MySQL, TesteContaMySQLTest, ::testing::Values(FormaBanco::MySQL),
                         [](const auto& info) { return nomeDaForma(info.param); });

INSTANTIATE_TEST_SUITE_P(Bancos, TesteConexaoTest, ::testing::ValuesIn(todasAsFormas()),
                         [](const auto& info) { return nomeDaForma(info.param); });

}  // namespace
