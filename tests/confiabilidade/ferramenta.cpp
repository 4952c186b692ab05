// qb_confiabilidade prepara <MySQL|FirebirdServidor|FirebirdEmbarcado> <program folder> <exchange root>
//   Creates a fresh store database with the fixture rows, writes Conexao.ini and the parameter
//   file into the program folder and the interchange files into <exchange root>/EMPRESA1/.
//   Prints the name of the file that is meant to keep failing.
// qb_confiabilidade grande <exchange folder of the company>
//   Writes a large order whose import lasts long enough to be interrupted; prints its name.
// qb_confiabilidade muitos <exchange folder of the company>
//   Writes a few hundred small files of every kind (a busy hour of deliveries); prints how many.
// qb_confiabilidade instantaneo <program folder>
//   Prints the store database that the program folder's settings reach, in comparable form.
#include "connection/UDataModule.h"
#include "platform/PastaExecutavel.h"
#include "support/BancoDeTeste.h"
#include "support/PastaDePrograma.h"
#include "confiabilidade/loja.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <exception>

namespace {

int prepara(const QString& forma, const QString& programa, const QString& troca)
{
    FormaBanco f = FormaBanco::MySQL;
    if (forma == u"FirebirdServidor")
        f = FormaBanco::FirebirdServidor;
    else if (forma == u"FirebirdEmbarcado")
        f = FormaBanco::FirebirdEmbarcado;
    else if (forma != u"MySQL")
        throw std::runtime_error("unknown database form");
    BancoDeTeste banco(f);
    banco.preserva();
    preparaLoja(banco);
    const QString raiz = QDir(troca).absolutePath() + u'/';
    banco.executa(QStringLiteral("INSERT INTO VERSAO_BANCO (ID, REMOTEAPP, ECFS_QUANTIDADE) VALUES (1, '%1', '2')").arg(raiz));

    QDir().mkpath(programa);
    auto escreve = [&](const QString& nome, const QStringList& linhas) {
        QFile arquivo(QDir(programa).filePath(nome));
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("cannot write " + arquivo.fileName().toStdString());
        for (const QString& linha : linhas)
            arquivo.write(linha.toUtf8() + "\r\n");
        arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    escreve(banco.arquivoParametros(), banco.parametros());
    escreve(QStringLiteral("Conexao.ini"), {QStringLiteral("[SGBD]"), QStringLiteral("BDBalcao=") + banco.sgbd(),
                                            QStringLiteral("[EMPRESA_UNICA]"), QStringLiteral("CODEMPRESA=1")});
    const QString pastaEmpresa = raiz + QStringLiteral("EMPRESA1/");
    QDir().mkpath(pastaEmpresa);
    std::fputs((escreveArquivosDeTroca(pastaEmpresa) + u'\n').toUtf8().constData(), stdout);
    return 0;
}

int instantaneo(const QString& programa)
{
    DefinePastaDoExecutavel(programa);
    TFDataModule dm;
    dm.DataModuleCreate();
    if (!dm.Conexao.Connected())
        throw std::runtime_error("the store database cannot be reached");
    QTextStream saida(stdout);
    for (const QString& linha : instantaneoDaLoja(dm.Conexao))
        saida << linha << '\n';
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 5 && args[1] == u"prepara")
            return prepara(args[2], args[3], args[4]);
        if (args.size() == 3 && args[1] == u"instantaneo")
            return instantaneo(args[2]);
        if (args.size() == 3 && args[1] == u"muitos") {
            std::printf("%d\n", escreveMuitosArquivos(QDir(args[2]).absolutePath() + u'/'));
            return 0;
        }
        if (args.size() == 3 && args[1] == u"grande") {
            std::fputs((escreveArquivoGrande(QDir(args[2]).absolutePath() + u'/') + u'\n').toUtf8().constData(), stdout);
            return 0;
        }
    } catch (const std::exception& erro) {
        std::fprintf(stderr, "qb_confiabilidade: %s\n", erro.what());
        return 1;
    }
    std::fputs("usage: qb_confiabilidade prepara <form> <program folder> <exchange root>\n"
               "       qb_confiabilidade muitos|grande <exchange folder of the company>\n"
               "       qb_confiabilidade instantaneo <program folder>\n",
               stderr);
    return 2;
}
