// A connection that does not open says why in Portuguese, with what to do, and keeps the
// driver's own words after it: provoked against the real servers.
#include "platform/Erro.h"
#include "platform/MotivoCurto.h"
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "support/BancoDeTeste.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

/// The lines of `linhas` with the value of `chave` replaced.
QStringList troca(QStringList linhas, const QString& chave, const QString& valor)
{
    for (QString& linha : linhas) {
        if (linha.startsWith(chave + u'='))
            linha = chave + u'=' + valor;
    }
    return linhas;
}

/// A port of the loopback that nothing listens on.
quint16 portaFechada()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    ::bind(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    ::close(fd);  // bound, never listened: closed again, nothing answers there
    return ntohs(endereco.sin_port);
}

TEST(MotivoConexaoTest, TheServersRefusalsAreSaidInPortugueseWithTheDriversText)
{
    BancoDeTeste mysql(FormaBanco::MySQL);
    BancoDeTeste firebird(FormaBanco::FirebirdServidor);
    QTemporaryDir pasta;
    const QString ausente = pasta.path() + QStringLiteral("/nao-existe.fdb");
    const QString senhaErrada = QStringLiteral("Errada-q8w2e7");
    const struct Caso {
        const char* caso;
        const BancoDeTeste& banco;
        QStringList parametros;
        QString motivo;  // the Portuguese reason, whole
        const char* driver;  // part of the driver's own text
    } casos[] = {
        {"wrong password", mysql, troca(mysql.parametros(), QStringLiteral("Password"), senhaErrada),
         QStringLiteral("Acesso negado ao usuário %1: usuário ou senha errados; confira User_Name e Password no arquivo "
                        "de parâmetros")
             .arg(qEnvironmentVariable("QB_TEST_MYSQL_USER")),
         "Access denied for user"},
        {"unknown database", mysql, troca(mysql.parametros(), QStringLiteral("Database"), QStringLiteral("nao_ha_loja")),
         QStringLiteral("O banco \"nao_ha_loja\" não existe no servidor: confira Database no arquivo de parâmetros"),
         "Unknown database 'nao_ha_loja'"},
        {"closed port", mysql,
         troca(troca(mysql.parametros(), QStringLiteral("Port"), QString::number(portaFechada())), QStringLiteral("HostName"),
               QStringLiteral("127.0.0.1")),
         QStringLiteral("Servidor do banco não responde (127.0.0.1): fora do ar, fora da rede ou endereço/porta errados; "
                        "confira HostName e Port"),
         "Can't connect to server on '127.0.0.1'"},
        {"Firebird server, wrong password", firebird, troca(firebird.parametros(), QStringLiteral("Password"), senhaErrada),
         QStringLiteral("Acesso negado: usuário ou senha errados; confira User_Name e Password no arquivo de parâmetros"),
         "Your user name and password are not defined"},
        {"missing Firebird file", firebird, troca(firebird.parametros(), QStringLiteral("Database"), ausente),
         QStringLiteral("Arquivo do banco %1 não existe: confira o caminho em Database no arquivo de parâmetros").arg(ausente),
         "No such file or directory"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.caso);
        TSQLConnection conexao(QStringLiteral("MotivoConexao"));
        conexao.configuraDriver(*procuraDriver(caso.banco.nomeBanco()));
        conexao.defineParametros(caso.parametros);
        try {
            conexao.Open();
            ADD_FAILURE() << "the connection opened";
        } catch (const Erro& erro) {
            const QString texto = erro.mensagem();
            EXPECT_TRUE(texto.contains(caso.motivo + QStringLiteral(" | texto do sistema: "))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.driver))) << texto.toStdString();
            EXPECT_EQ(motivoCurto(texto, 300), caso.motivo);
            EXPECT_FALSE(texto.contains(senhaErrada));
            EXPECT_FALSE(texto.contains(caso.banco.senha()));
        }
    }
}

}  // namespace
