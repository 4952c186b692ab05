#include "connection/ConexaoBD.h"

#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "connection/UDataModule.h"
#include "platform/ArquivoTexto.h"
#include "platform/Erro.h"
#include "platform/PastaExecutavel.h"

namespace {
TSQLConnection* conexaoPrincipal = nullptr;
TSQLConnection* conexaoSecundaria = nullptr;
QString BancoAtual;
QString BancoSecundario;

TFDataModule& dataModule()
{
    if (!FDataModule)
        throw Erro(QStringLiteral("O módulo de dados não foi criado"));
    return *FDataModule;
}
}  // namespace

std::pair<DriverInfo, QStringList> TDBExpress::leConfiguracao(const QString& BD, const QString& sufixoArquivo)
{
    const DriverInfo* linha = procuraDriver(BD);
    if (!linha)
        throw Erro(QStringLiteral("Banco de dados \"%1\" desconhecido: não há arquivo de parâmetros de conexão")
                       .arg(BD));
    return {*linha, leLinhasDeTexto(PastaDoExecutavel() + linha->fileStem + sufixoArquivo)};
}

void TDBExpress::configura(TSQLConnection& conexao, const QString& BD, const QString& sufixoArquivo)
{
    const auto [linha, parametros] = leConfiguracao(BD, sufixoArquivo);
    conexao.Close();
    conexao.configuraDriver(linha);
    conexao.defineParametros(parametros);
}

void TDBExpress::Conectar(const QString& BD, const QString& BD2)
{
    TFDataModule& dm = dataModule();
    conexaoPrincipal = &dm.Conexao;
    configura(dm.Conexao, BD);
    dm.Conexao.Open();
    BancoAtual = BD;

    if (dm.BancoAlternativo != u"SIM")
        return;
    conexaoSecundaria = &dm.Conexao2;
    configura(dm.Conexao2, BD2, QStringLiteral("_DBExpress2_conn.txt"));
    dm.Conexao2.Open();
    BancoSecundario = BD2;
}

void TDBExpress::defineConexaoAberta(TSQLConnection& conexao, const QString& BD)
{
    conexaoPrincipal = &conexao;
    BancoAtual = BD;
}

void TDBExpress::Desconectar()
{
    if (conexaoPrincipal)
        conexaoPrincipal->Close();
}

TSQLConnection* TDBExpress::getConexao()
{
    return conexaoPrincipal;
}

TSQLConnection* TDBExpress::getConexao2()
{
    return conexaoSecundaria;
}

QString TDBExpress::getBanco()
{
    return BancoAtual;
}

QString TDBExpress::getBanco2()
{
    return BancoSecundario;
}

void TDBExpress::esquece()
{
    conexaoPrincipal = nullptr;
    conexaoSecundaria = nullptr;
    BancoAtual.clear();
    BancoSecundario.clear();
}
