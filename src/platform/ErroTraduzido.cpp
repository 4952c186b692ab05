#include "platform/ErroTraduzido.h"

#include <QRegularExpression>

#include <array>

namespace {

using Tipo = ErroTraduzido::Tipo;

/// One known text: the pattern that recognises it (case-insensitive) and the reason; "%1" in the
/// reason takes the pattern's first capture (a database, a file, a host), when it has one.
struct Conhecido {
    Tipo tipo;
    const char* padrao;
    const char* motivo;
};

// Order matters where texts overlap: the Firebird client says "I/O error" for a missing file, a
// denied permission and a file held by another engine alike, and a missing database of the
// Firebird server also fails "Error opening database".
const std::array<Conhecido, 19> kConhecidos = {{
    {Tipo::ArquivoEmUso, R"re(Database already opened with engine instance)re",
     "Arquivo do banco aberto por outro programa: o Firebird embarcado aceita um só processo; feche o outro ou use o "
     "servidor Firebird"},
    {Tipo::ArquivoInexistente, R"re(operation for file "([^"]*)".*No such file or directory)re",
     "Arquivo do banco %1 não existe: confira o caminho em Database no arquivo de parâmetros"},
    {Tipo::SemPermissao, R"re((?:operation for file "([^"]*)"|directive access failed).*Permission denied)re",
     "Sem permissão no arquivo do banco %1: confira dono e permissões (chmod 660) e o grupo firebird da conta do "
     "programa"},
    {Tipo::AcessoNegado, R"re(Access denied for user '([^']*)')re",
     "Acesso negado ao usuário %1: usuário ou senha errados; confira User_Name e Password no arquivo de parâmetros"},
    {Tipo::AcessoNegado, R"re(Your user name and password are not defined)re",
     "Acesso negado: usuário ou senha errados; confira User_Name e Password no arquivo de parâmetros"},
    {Tipo::AcessoNegado, R"re(Host '([^']*)' is not allowed to connect)re",
     "O servidor do banco recusa esta máquina (%1): libere o acesso do usuário no servidor (GRANT)"},
    {Tipo::BancoInexistente, R"re(Unknown database '([^']*)')re",
     "O banco \"%1\" não existe no servidor: confira Database no arquivo de parâmetros"},
    {Tipo::ServidorInacessivel, R"re(Unknown (?:MySQL )?server host '([^']*)'|host "([^"]*)".*Failed to locate host machine)re",
     "Servidor do banco não encontrado na rede (%1): confira o nome do servidor no arquivo de parâmetros e a rede"},
    {Tipo::ServidorInacessivel, R"re(Can't connect to local (?:MySQL )?server through socket)re",
     "Servidor do banco desta máquina fora do ar: inicie-o, ou confira HostName e Port no arquivo de parâmetros"},
    {Tipo::ServidorInacessivel,
     R"re(Can't connect to (?:MySQL )?server on '([^']*)'|Lost connection to (?:MySQL )?server|(?:MySQL )?server has gone away)re",
     "Servidor do banco não responde (%1): fora do ar, fora da rede ou endereço/porta errados; confira HostName e Port"},
    {Tipo::ServidorInacessivel, R"re(Unable to complete network request to host "([^"]*)")re",
     "Servidor Firebird não responde (%1): fora do ar, fora da rede ou nome/porta errados; confira o servidor em "
     "Database"},
    {Tipo::ServidorInacessivel, R"re(Connection refused|Connection timed out|Network is unreachable|No route to host)re",
     "O servidor não responde: fora do ar, fora da rede ou endereço/porta errados"},
    {Tipo::ArquivoInexistente, R"re(No such file or directory)re", "Arquivo ou pasta não existe: confira o caminho"},
    {Tipo::SemPermissao, R"re(The address is protected)re",
     "Porta reservada (abaixo de 1024, só o administrador): escolha uma porta acima de 1024"},
    {Tipo::SemPermissao, R"re(Permission denied|Access is denied)re",
     "Sem permissão: a conta do programa não pode usar esse arquivo, pasta ou porta; confira dono e permissões (chown, "
     "chmod)"},
    {Tipo::EnderecoEmUso, R"re(The bound address is already in use|Address already in use)re",
     "Endereço já em uso por outro programa (outra cópia deste?): escolha outra porta ou pare o outro programa"},
    {Tipo::EnderecoIndisponivel, R"re(The address is not available|Cannot assign requested address)re",
     "Endereço que não é desta máquina: use um IP dela (127.0.0.1 só para esta máquina)"},
    {Tipo::DiscoCheio, R"re(No space left on device|Disk full)re", "Disco cheio: libere espaço"},
    {Tipo::SomenteLeitura, R"re(Read-only file system)re",
     "Disco ou compartilhamento só para leitura: monte-o para leitura e escrita"},
}};

const std::array<QRegularExpression, kConhecidos.size()>& expressoes()
{
    static const std::array<QRegularExpression, kConhecidos.size()> todas = [] {
        std::array<QRegularExpression, kConhecidos.size()> r;
        for (std::size_t i = 0; i < kConhecidos.size(); ++i)
            r[i] = QRegularExpression(QString::fromUtf8(kConhecidos[i].padrao),
                                      QRegularExpression::CaseInsensitiveOption |
                                          QRegularExpression::DotMatchesEverythingOption);
        return r;
    }();
    return todas;
}

}  // namespace

ErroTraduzido::ErroTraduzido(const QString& original) : m_original(original), m_motivo(original)
{
    for (std::size_t i = 0; i < kConhecidos.size(); ++i) {
        const QRegularExpressionMatch achado = expressoes()[i].match(original);
        if (!achado.hasMatch())
            continue;
        m_tipo = kConhecidos[i].tipo;
        QString motivo = QString::fromUtf8(kConhecidos[i].motivo);
        if (motivo.contains(QStringLiteral("%1"))) {
            QString detalhe;
            for (int n = 1; n <= achado.lastCapturedIndex() && detalhe.isEmpty(); ++n)
                detalhe = achado.captured(n);
            // "(%1)" and " %1" vanish with nothing to say.
            if (detalhe.isEmpty())
                motivo.remove(QStringLiteral(" (%1)")).remove(QStringLiteral(" %1"));
            else
                motivo = motivo.arg(detalhe);
        }
        m_motivo = motivo;
        return;
    }
}

const QString& ErroTraduzido::marcaOriginal()
{
    static const QString marca = QStringLiteral(" | texto do sistema: ");
    return marca;
}

QString ErroTraduzido::completo() const
{
    if (!conhecido())
        return m_original;
    return m_motivo + marcaOriginal() + m_original;
}

QString ErroTraduzido::emPortugues(const QString& texto)
{
    return texto.contains(marcaOriginal()) ? texto : ErroTraduzido(texto).completo();
}

QString ErroTraduzido::semOriginal(const QString& texto)
{
    const qsizetype marca = texto.indexOf(marcaOriginal());
    return marca < 0 ? texto : texto.left(marca);
}
