// The common driver and system errors said in Portuguese with what to do; the driver's own text
// kept after the reason; unknown texts passed through. The texts below were provoked against
// the real servers and the real system (Qt 6.4, MariaDB Connector/C, Firebird 3 client).
#include "platform/ErroTraduzido.h"
#include "platform/MotivoCurto.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

namespace {

using Tipo = ErroTraduzido::Tipo;

TEST(ErroTraduzidoTest, CommonDriverAndSystemTextsAreSaidInPortugueseWithAHint)
{
    const struct {
        const char* caso;
        const char* original;
        Tipo tipo;
        const char* motivo;
    } casos[] = {
        {"MariaDB, wrong password",
         "Access denied for user 'qb_test'@'localhost' (using password: YES) QMYSQL: Unable to connect", Tipo::AcessoNegado,
         "Acesso negado ao usuário qb_test: usuário ou senha errados; confira User_Name e Password no arquivo de "
         "parâmetros"},
        {"MariaDB, unknown database", "Unknown database 'nao_existe_db' QMYSQL: Unable to connect", Tipo::BancoInexistente,
         "O banco \"nao_existe_db\" não existe no servidor: confira Database no arquivo de parâmetros"},
        {"MariaDB, closed port", "Can't connect to server on '127.0.0.1' (115) QMYSQL: Unable to connect",
         Tipo::ServidorInacessivel,
         "Servidor do banco não responde (127.0.0.1): fora do ar, fora da rede ou endereço/porta errados; confira "
         "HostName e Port"},
        {"libmysqlclient, server down", "Can't connect to MySQL server on 'loja' (111)", Tipo::ServidorInacessivel,
         "Servidor do banco não responde (loja): fora do ar, fora da rede ou endereço/porta errados; confira HostName e "
         "Port"},
        {"MariaDB, unknown host",
         "Unknown server host 'host-que-nao-existe.invalid' (-2) QMYSQL: Unable to connect", Tipo::ServidorInacessivel,
         "Servidor do banco não encontrado na rede (host-que-nao-existe.invalid): confira o nome do servidor no arquivo "
         "de parâmetros e a rede"},
        {"MariaDB, an address that drops the handshake",
         "Lost connection to server at 'handshake: reading initial communication packet', system error: 104 QMYSQL: "
         "Unable to connect",
         Tipo::ServidorInacessivel,
         "Servidor do banco não responde: fora do ar, fora da rede ou endereço/porta errados; confira HostName e Port"},
        {"MariaDB, local socket", "Can't connect to local server through socket '/run/mysqld/mysqld.sock' (2)",
         Tipo::ServidorInacessivel,
         "Servidor do banco desta máquina fora do ar: inicie-o, ou confira HostName e Port no arquivo de parâmetros"},
        {"MariaDB, machine not allowed", "Host '10.0.0.7' is not allowed to connect to this MariaDB server",
         Tipo::AcessoNegado,
         "O servidor do banco recusa esta máquina (10.0.0.7): libere o acesso do usuário no servidor (GRANT)"},
        {"Firebird server, wrong password",
         "Your user name and password are not defined. Ask your database administrator to set up a Firebird login. "
         "Error opening database",
         Tipo::AcessoNegado,
         "Acesso negado: usuário ou senha errados; confira User_Name e Password no arquivo de parâmetros"},
        {"Firebird, missing file",
         "I/O error during \"open\" operation for file \"/srv/loja.fdb\" - Error while trying to open file - No such "
         "file or directory Error opening database",
         Tipo::ArquivoInexistente,
         "Arquivo do banco /srv/loja.fdb não existe: confira o caminho em Database no arquivo de parâmetros"},
        {"Firebird server, closed port",
         "Unable to complete network request to host \"localhost\". - Failed to establish a connection. Error opening "
         "database",
         Tipo::ServidorInacessivel,
         "Servidor Firebird não responde (localhost): fora do ar, fora da rede ou nome/porta errados; confira o servidor "
         "em Database"},
        {"Firebird server, unknown host",
         "Unable to complete network request to host \"nada.invalid\". - Failed to locate host machine. - The specified "
         "name was not found in the hosts file or Domain Name Services. Error opening database",
         Tipo::ServidorInacessivel,
         "Servidor do banco não encontrado na rede (nada.invalid): confira o nome do servidor no arquivo de parâmetros "
         "e a rede"},
        {"Firebird embedded, file held by another process",
         "I/O error during \"lock\" operation for file \"/srv/loja.fdb\" - Database already opened with engine "
         "instance, incompatible with current Error opening database",
         Tipo::ArquivoEmUso,
         "Arquivo do banco aberto por outro programa: o Firebird embarcado aceita um só processo; feche o outro ou use "
         "o servidor Firebird"},
        {"Firebird embedded, no right to the lock folder",
         "operating system directive access failed - Permission denied - /tmp/firebird/ Error opening database",
         Tipo::SemPermissao,
         "Sem permissão no arquivo do banco: confira dono e permissões (chmod 660) e o grupo firebird da conta do "
         "programa"},
        {"Firebird embedded, no right to the file",
         "I/O error during \"open\" operation for file \"/srv/loja.fdb\" - Error while trying to open file - "
         "Permission denied Error opening database",
         Tipo::SemPermissao,
         "Sem permissão no arquivo do banco /srv/loja.fdb: confira dono e permissões (chmod 660) e o grupo firebird da "
         "conta do programa"},
        {"Qt network, address in use", "The bound address is already in use", Tipo::EnderecoEmUso,
         "Endereço já em uso por outro programa (outra cópia deste?): escolha outra porta ou pare o outro programa"},
        {"system, address in use", "Address already in use", Tipo::EnderecoEmUso,
         "Endereço já em uso por outro programa (outra cópia deste?): escolha outra porta ou pare o outro programa"},
        {"Qt network, foreign address", "The address is not available", Tipo::EnderecoIndisponivel,
         "Endereço que não é desta máquina: use um IP dela (127.0.0.1 só para esta máquina)"},
        {"system, permission", "Permission denied", Tipo::SemPermissao,
         "Sem permissão: a conta do programa não pode usar esse arquivo, pasta ou porta; confira dono e permissões "
         "(chown, chmod)"},
        {"system, full disk", "No space left on device", Tipo::DiscoCheio, "Disco cheio: libere espaço"},
        {"system, read-only", "Read-only file system", Tipo::SomenteLeitura,
         "Disco ou compartilhamento só para leitura: monte-o para leitura e escrita"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const QString original = QString::fromUtf8(caso.original);
        const ErroTraduzido erro(original);
        EXPECT_EQ(erro.tipo(), caso.tipo);
        EXPECT_EQ(erro.motivo(), QString::fromUtf8(caso.motivo));
        EXPECT_EQ(erro.original(), original);
        // The full text: the reason, then the driver's own words for the log and the tooltip.
        EXPECT_EQ(erro.completo(), QString::fromUtf8(caso.motivo) + QStringLiteral(" | texto do sistema: ") + original);
        // Said once: a text in Portuguese already is not said again.
        EXPECT_EQ(ErroTraduzido::emPortugues(erro.completo()), erro.completo());
        EXPECT_EQ(ErroTraduzido::emPortugues(original), erro.completo());
        // The window and the tray show the reason alone, and whole.
        EXPECT_EQ(motivoCurto(QStringLiteral("Não foi possível conectar ao banco MySQL (loja): ") + erro.completo()),
                  QString::fromUtf8(caso.motivo));
    }
}

TEST(ErroTraduzidoTest, AnUnknownTextPassesThroughUnchanged)
{
    for (const QString& texto : {QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                                 QStringLiteral("Error opening database"), QString()}) {
        const ErroTraduzido erro(texto);
        EXPECT_FALSE(erro.conhecido());
        EXPECT_EQ(erro.motivo(), texto);
        EXPECT_EQ(erro.completo(), texto);
        EXPECT_EQ(ErroTraduzido::semOriginal(texto), texto);
    }
}

}  // namespace
