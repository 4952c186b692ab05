#include "connection/ConexaoIni.h"

#include "platform/ArquivoIni.h"
#include "platform/PastaExecutavel.h"

QString ConexaoIni::caminhoArquivo()
{
    return PastaDoExecutavel() + QStringLiteral("Conexao.ini");
}

QString ConexaoIni::bdBalcao()
{
    return ArquivoIni::ler(caminhoArquivo())
        .valor(QStringLiteral("SGBD"), QStringLiteral("BDBalcao"), QString())
        .toUpper();
}

QString ConexaoIni::bd()
{
    return ArquivoIni::ler(caminhoArquivo()).valor(QStringLiteral("SGBD"), QStringLiteral("BD"), QString());
}

QString ConexaoIni::codEmpresa()
{
    return ArquivoIni::ler(caminhoArquivo())
        .valor(QStringLiteral("EMPRESA_UNICA"), QStringLiteral("CODEMPRESA"), QStringLiteral("1"))
        .toUpper();
}

ConexaoIni::Status ConexaoIni::status()
{
    const ArquivoIni ini = ArquivoIni::ler(caminhoArquivo());
    Status status;
    status.endereco = ini.valor(QStringLiteral("STATUS"), QStringLiteral("Endereco"), QString());
    if (status.endereco.isEmpty())
        status.endereco = QStringLiteral("127.0.0.1");
    const QString porta = ini.valor(QStringLiteral("STATUS"), QStringLiteral("Porta"), QString());
    if (porta.isEmpty())
        return status;
    bool numero = false;
    const uint valor = porta.toUInt(&numero);
    if (!numero || valor == 0 || valor > 65535) {
        status.problema = QStringLiteral("STATUS/Porta = \"%1\" não é uma porta (1 a 65535)").arg(porta);
        return status;
    }
    status.porta = static_cast<quint16>(valor);
    status.ligado = true;
    return status;
}
