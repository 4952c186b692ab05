#include "shell/LinhaDeComando.h"

#include "importing/VerificacaoInstalacao.h"
#include "platform/LogPrograma.h"
#include "shell/Partida.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

void escreve(std::FILE* saida, const QString& texto)
{
    std::fputs(texto.toLocal8Bit().constData(), saida);
}

}  // namespace

LinhaDeComando LinhaDeComando::le(const QStringList& argumentos)
{
    LinhaDeComando linha;
    bool ajuda = false;
    bool versao = false;
    bool verificar = false;
    for (const QString& argumento : argumentos) {
        if (argumento == u"--help" || argumento == u"-h")
            ajuda = true;
        else if (argumento == u"--version" || argumento == u"-V")
            versao = true;
        else if (argumento == u"--check")
            verificar = true;
        else if (argumento == u"--headless")
            linha.semTela = true;
        else if (linha.erro.isEmpty())
            // A mistyped option must never start a second importer instead of what was asked.
            linha.erro = QStringLiteral("argumento desconhecido: %1").arg(argumento);
    }
    if (ajuda)
        linha.acao = Acao::Ajuda;
    else if (!linha.erro.isEmpty())
        linha.acao = Acao::Invalida;
    else if (versao)
        linha.acao = Acao::Versao;
    else if (verificar)
        linha.acao = Acao::Verificar;
    return linha;
}

LinhaDeComando LinhaDeComando::le(int argc, char** argv)
{
    QStringList argumentos;
    for (int i = 1; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    return le(argumentos);
}

int LinhaDeComando::executaAcao(const LinhaDeComando& linha, int& argc, char** argv)
{
    switch (linha.acao) {
    case Acao::Executar:
        break;
    case Acao::Ajuda:
        escreve(stdout, textoAjuda(QStringLiteral("quibral")));
        return kSaidaOk;
    case Acao::Versao:
        escreve(stdout, textoVersao() + u'\n');
        return kSaidaOk;
    case Acao::Invalida:
        escreve(stderr, QStringLiteral("quibral: %1\nUse \"quibral --help\" para ver as opções.\n").arg(linha.erro));
        return kSaidaUso;
    case Acao::Verificar: {
        Partida::fixaFusoHorario();
        instalaMensagensQtNoLogPrograma();
        // The database drivers want an application object; the check needs no display.
        QCoreApplication aplicacao(argc, argv);
        const VerificacaoInstalacao::Resultado resultado = VerificacaoInstalacao::executa();
        escreve(stdout, textoVersao() + QStringLiteral(": verificação da instalação\n"));
        for (const QString& texto : resultado.relatorio)
            escreve(stdout, texto + u'\n');
        std::fflush(nullptr);
        // As the program itself: leave without the embedded Firebird engine's exit handlers,
        // which can hang (the data module has detached already).
        std::_Exit(saidaDaVerificacao(resultado.veredito));
    }
    }
    return kSaidaUso;
}

int LinhaDeComando::saidaDaVerificacao(VerificacaoInstalacao::Veredito veredito)
{
    switch (veredito) {
    case VerificacaoInstalacao::Veredito::Ok:
        return kSaidaOk;
    case VerificacaoInstalacao::Veredito::Atencao:
        return kSaidaAtencao;
    case VerificacaoInstalacao::Veredito::Falha:
        break;
    }
    return kSaidaFalha;
}

QString LinhaDeComando::textoAjuda(const QString& programa)
{
    return QStringLiteral(
               "Uso: %1 [--headless] [--check] [--version] [--help]\n"
               "\n"
               "Integração Entre Lojas: importa os arquivos de troca da loja (Cli, Pro, Trf, Ped, Can) no banco\n"
               "da loja a cada 5 segundos. Lê Conexao.ini e o arquivo de parâmetros do banco na pasta do programa.\n"
               "\n"
               "  --headless   sem janela nem ícone de bandeja, mesmo com tela; o log do programa vai para a\n"
               "               saída de erro (é assim que o serviço quibral.service o executa)\n"
               "  --check      verifica a instalação: lê as configurações, conecta ao banco, carrega a empresa,\n"
               "               resolve a pasta de troca, conta os arquivos esperando por tipo, informa o semáforo\n"
               "               e os arquivos parados; termina com 0 quando o programa importaria, com 3 quando\n"
               "               importaria mas há arquivos parados, e com 1, e o motivo numa linha, quando não\n"
               "  --version    mostra a versão\n"
               "  --help       mostra esta ajuda\n"
               "\n"
               "Sem argumentos: com a janela e o ícone na bandeja quando há tela, sem eles quando não há.\n")
        .arg(programa);
}

QString LinhaDeComando::textoVersao()
{
    return QStringLiteral("quibral " QUIBRAL_VERSAO);
}
