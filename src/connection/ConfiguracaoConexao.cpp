#include "connection/ConfiguracaoConexao.h"

#include "platform/ArquivoIni.h"
#include "platform/PastaExecutavel.h"

QString ConfiguracaoConexao::caminhoArquivo()
{
    return PastaDoExecutavel() + QStringLiteral("Conexao.ini");
}

QString ConfiguracaoConexao::bdBalcao()
{
    return ArquivoIni::ler(caminhoArquivo())
        .valor(QStringLiteral("SGBD"), QStringLiteral("BDBalcao"), QString())
        .toUpper();
}

QString ConfiguracaoConexao::bd()
{
    return ArquivoIni::ler(caminhoArquivo()).valor(QStringLiteral("SGBD"), QStringLiteral("BD"), QString());
}

QString ConfiguracaoConexao::codEmpresa()
{
    return ArquivoIni::ler(caminhoArquivo())
        .valor(QStringLiteral("EMPRESA_UNICA"), QStringLiteral("CODEMPRESA"), QStringLiteral("1"))
        .toUpper();
}
