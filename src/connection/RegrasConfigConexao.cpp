#include "connection/RegrasConfigConexao.h"

#include "connection/ConexaoIni.h"
#include "session/Dialeto.h"
#include "session/TSQLConnection.h"
#include "session/TabelaDrivers.h"
#include "platform/ArquivoTexto.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/MotivoCurto.h"
#include "platform/PastaExecutavel.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

const QString kHostName = QStringLiteral("HostName=");
const QString kDatabase = QStringLiteral("Database=");
const QString kPort = QStringLiteral("Port=");
const QString kUserName = QStringLiteral("User_Name=");
const QString kPassword = QStringLiteral("Password=");

/// The dialect of a kind the dialog offers; nullptr for any other.
const Dialeto* dialetoDoSgbd(const QString& sgbd)
{
    const QString banco = Dialeto::doSgbd(sgbd);
    return banco.isEmpty() ? nullptr : &Dialeto::doBanco(banco);
}

/// Everything after the first '=' (the whole text when there is none).
QString depoisDoIgual(const QString& linha)
{
    return linha.mid(linha.indexOf(u'=') + 1);
}

enum class Codificacao { Windows1252, Utf8, Utf16LE, Utf16BE };

/// A parameter file as read: its encoding, its byte-order mark and every line with the line end
/// that followed it (empty for a last line without one), so that it can be written back as it was.
struct TextoLido {
    Codificacao codificacao = Codificacao::Windows1252;
    QByteArray marca;
    QStringList linhas;
    QStringList finais;
};

TextoLido leTexto(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                       .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
    const QByteArray bytes = arquivo.readAll();
    TextoLido lido;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        lido.codificacao = Codificacao::Utf8;
        lido.marca = bytes.left(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        lido.codificacao = Codificacao::Utf16LE;
        lido.marca = bytes.left(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        lido.codificacao = Codificacao::Utf16BE;
        lido.marca = bytes.left(2);
    }
    // The same decoding and line splitting as every other reader of these files.
    const QString texto = decodificaTextoDeConfiguracao(bytes);
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lido.linhas.append(texto.mid(inicio, i - inicio));
        const qsizetype tamanhoFinal = (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ? 2 : 1;
        lido.finais.append(texto.mid(i, tamanhoFinal));
        i += tamanhoFinal - 1;
        inicio = i + 1;
    }
    if (inicio < texto.size()) {
        lido.linhas.append(texto.mid(inicio));
        lido.finais.append(QString());
    }
    return lido;
}

QByteArray codifica(const QString& texto, Codificacao codificacao)
{
    switch (codificacao) {
    case Codificacao::Utf8:
        return texto.toUtf8();
    case Codificacao::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE).encode(texto);
    case Codificacao::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE).encode(texto);
    case Codificacao::Windows1252:
        break;
    }
    return codificaWindows1252(texto);
}

/// The account of a MySQL form in the lines: each key's lines replaced, a missing one added
/// when there is a value; the password only when one was typed.
QStringList aplicaAcesso(QStringList linhas, const RegrasConfigConexao::Acesso& acesso)
{
    auto poe = [&linhas](const QString& chave, const QString& valor) {
        bool achou = false;
        for (QString& linha : linhas) {
            if (linha.startsWith(chave, Qt::CaseInsensitive)) {
                linha = chave + valor;
                achou = true;
            }
        }
        if (!achou && !valor.isEmpty())
            linhas << chave + valor;
    };
    poe(kPort, acesso.porta.trimmed());
    poe(kUserName, acesso.usuario);
    if (!acesso.senha.isEmpty())
        poe(kPassword, acesso.senha);
    return linhas;
}

/// Replaces the lines that hold a key (`contem`: anywhere in the line; otherwise at its start).
QStringList substitui(QStringList linhas, const QString& sgbd, const QString& servidor, const QString& caminho,
                      bool contem, const std::optional<RegrasConfigConexao::Acesso>& acesso)
{
    auto temChave = [contem](const QString& linha, const QString& chave) {
        return contem ? linha.contains(chave) : linha.startsWith(chave);
    };
    const Dialeto* dialeto = dialetoDoSgbd(sgbd);
    if (!dialeto)
        return linhas;
    for (QString& linha : linhas) {
        if (dialeto->servidorNoDatabase()) {
            // No server: the database file of this machine, opened by the embedded engine.
            if (temChave(linha, kDatabase))
                linha = servidor.isEmpty() ? kDatabase + caminho : kDatabase + servidor + u':' + caminho;
        } else if (temChave(linha, kHostName)) {
            linha = kHostName + servidor;
        } else if (temChave(linha, kDatabase)) {
            linha = kDatabase + caminho;
        }
    }
    if (acesso && RegrasConfigConexao::formulario(sgbd).acesso)
        linhas = aplicaAcesso(std::move(linhas), *acesso);
    return linhas;
}

}  // namespace

const QStringList& RegrasConfigConexao::bancos()
{
    return Dialeto::sgbds();
}

RegrasConfigConexao::Formulario RegrasConfigConexao::formulario(const QString& sgbd)
{
    const Dialeto* dialeto = dialetoDoSgbd(sgbd);
    if (!dialeto)
        return {};
    // A database given as a file is browsed for; one named on a server comes with its account.
    if (dialeto->servidorNoDatabase())
        return {true, false};
    return {false, true};
}

QString RegrasConfigConexao::textoDoMotivo(const QString& falha)
{
    if (falha.trimmed().isEmpty())
        return {};
    return QStringLiteral("Sem conexão com o banco: ") + motivoCurto(falha, 200);
}

QString RegrasConfigConexao::sgbdConfigurado()
{
    const QString sgbd = ConexaoIni::bdBalcao();
    ConexaoIni::bd();  // read as the back office reads it; nothing depends on it
    return sgbd;
}

QString RegrasConfigConexao::arquivoParametros(const QString& sgbd)
{
    const QString banco = Dialeto::doSgbd(sgbd);
    if (banco.isEmpty())
        return {};
    return PastaDoExecutavel() + procuraDriver(banco)->fileStem + QStringLiteral("_DBExpress_conn.txt");
}

namespace {

/// The colons of a Firebird "Database" value that separate a server from its path: the colon of
/// a drive letter ("C:\\", "C:/") is part of the path, so "C:\\LOJA.FDB" is local, while
/// "servidor:C:\\LOJA.FDB" and, on this system's paths, "servidor:/srv/loja.fdb" name a server.
int separadoresDeServidor(const QString& valor)
{
    int separadores = 0;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (valor[i] != u':')
            continue;
        const bool letraDeUnidade = i >= 1 && valor[i - 1].isLetter() && (i == 1 || valor[i - 2] == u':') &&
                                    i + 1 < valor.size() && (valor[i + 1] == u'\\' || valor[i + 1] == u'/');
        if (!letraDeUnidade)
            ++separadores;
    }
    return separadores;
}

}  // namespace

RegrasConfigConexao::ServidorEBanco RegrasConfigConexao::separa(const QStringList& linhas, const QString& sgbd)
{
    const Dialeto* dialeto = dialetoDoSgbd(sgbd);
    ServidorEBanco valores;
    if (!dialeto)
        return valores;
    QString database;
    QString hostName;
    for (const QString& linha : linhas) {
        if (linha.startsWith(kDatabase))
            database = linha;
        if (!dialeto->servidorNoDatabase() && linha.startsWith(kHostName))
            hostName = linha;
        if (formulario(sgbd).acesso) {
            if (linha.startsWith(kPort, Qt::CaseInsensitive))
                valores.porta = depoisDoIgual(linha);
            if (linha.startsWith(kUserName, Qt::CaseInsensitive))
                valores.usuario = depoisDoIgual(linha);
        }
    }
    if (dialeto->servidorNoDatabase()) {
        if (separadoresDeServidor(depoisDoIgual(database)) == 0) {
            valores.servidor = QStringLiteral("localhost");
            valores.caminho = depoisDoIgual(database);
        } else {
            valores.remoto = true;
            const qsizetype igual = database.indexOf(u'=');
            const qsizetype doisPontos = database.indexOf(u':');
            valores.servidor = database.mid(igual + 1, doisPontos - igual - 1);
            valores.caminho = database.mid(doisPontos + 1);
        }
    } else {
        valores.servidor = depoisDoIgual(hostName);
        valores.caminho = depoisDoIgual(database);
    }
    return valores;
}

RegrasConfigConexao::ServidorEBanco RegrasConfigConexao::leParametros(const QString& sgbd)
{
    const QString arquivo = arquivoParametros(sgbd);
    if (arquivo.isEmpty())
        throw Erro(QStringLiteral("O banco \"%1\" não tem arquivo de parâmetros de conexão").arg(sgbd));
    return separa(leLinhasDeTexto(arquivo), sgbd);
}

QStringList RegrasConfigConexao::linhasDoTeste(QStringList linhas, const QString& sgbd, const QString& servidor,
                                         const QString& caminho, const std::optional<Acesso>& acesso)
{
    return substitui(std::move(linhas), sgbd, servidor, caminho, true, acesso);
}

QStringList RegrasConfigConexao::linhasConfirmadas(QStringList linhas, const QString& sgbd, const QString& servidor,
                                             const QString& caminho, const std::optional<Acesso>& acesso)
{
    return substitui(std::move(linhas), sgbd, servidor, caminho, false, acesso);
}

void RegrasConfigConexao::testa(TSQLConnection& conexao, const QString& sgbd, const QString& servidor,
                          const QString& caminho, const std::optional<Acesso>& acesso)
{
    conexao.Close();
    const QString banco = Dialeto::doSgbd(sgbd);
    if (banco.isEmpty())
        throw Erro(QStringLiteral("O banco \"%1\" não tem arquivo de parâmetros de conexão").arg(sgbd));
    conexao.configuraDriver(*procuraDriver(banco));
    const QStringList linhas = leLinhasDeTexto(arquivoParametros(sgbd));
    conexao.defineParametros(linhasDoTeste(linhas, sgbd, servidor, caminho, acesso));
    try {
        conexao.Open();
    } catch (const Erro& erro) {
        // The operator sees only the short text; the reason is kept for whoever reads the log.
        escreveLogPrograma(QStringLiteral("Teste de conexão sem sucesso: ") + erro.mensagem());
        throw Erro(QStringLiteral("Falha na Conexão!\n\n") + motivoCurto(erro.mensagem(), 300));
    }
}

RegrasConfigConexao::Falta RegrasConfigConexao::confere(const QString& servidor, const QString& caminho,
                                                        const QString& porta)
{
    if (servidor.trimmed().isEmpty())
        return Falta::Servidor;
    if (caminho.trimmed().isEmpty())
        return Falta::Caminho;
    if (!porta.trimmed().isEmpty()) {
        bool numero = false;
        const int valor = porta.trimmed().toInt(&numero);
        if (!numero || valor < 1 || valor > 65535)
            return Falta::Porta;
    }
    return Falta::Nada;
}

void RegrasConfigConexao::grava(const QString& sgbd, const QString& servidor, const QString& caminho,
                                const std::optional<Acesso>& acesso)
{
    const QString caminhoArquivo = arquivoParametros(sgbd);
    if (caminhoArquivo.isEmpty())
        throw Erro(QStringLiteral("O banco \"%1\" não tem arquivo de parâmetros de conexão").arg(sgbd));
    TextoLido texto = leTexto(caminhoArquivo);
    texto.linhas = linhasConfirmadas(texto.linhas, sgbd, servidor, caminho, acesso);
    // Lines added (an account key the file lacked) end as the file's lines do.
    if (texto.finais.size() < texto.linhas.size()) {
        const QString fim = texto.finais.value(0).isEmpty() ? QStringLiteral("\r\n") : texto.finais.value(0);
        if (!texto.finais.isEmpty() && texto.finais.last().isEmpty())
            texto.finais.last() = fim;
        while (texto.finais.size() < texto.linhas.size())
            texto.finais.append(fim);
    }

    QByteArray bytes = texto.marca;
    for (qsizetype i = 0; i < texto.linhas.size(); ++i)
        bytes += codifica(texto.linhas[i] + texto.finais[i], texto.codificacao);

    // The file holds the database password: it keeps exactly the permissions it had, and a file
    // that vanished meanwhile comes back readable by its owner only.
    const QFileInfo antes(caminhoArquivo);
    const QFileDevice::Permissions permissoes =
        antes.exists() ? antes.permissions() : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile arquivo(caminhoArquivo);
    auto falha = [&](const QString& razao) {
        return Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                        .arg(QDir::toNativeSeparators(caminhoArquivo), razao));
    };
    if (!arquivo.open(QIODevice::WriteOnly))
        throw falha(arquivo.errorString());
    if (!arquivo.setPermissions(permissoes)) {
        const QString razao = arquivo.errorString();
        arquivo.cancelWriting();
        throw falha(razao);
    }
    if (arquivo.write(bytes) != bytes.size()) {
        const QString razao = arquivo.errorString();
        arquivo.cancelWriting();
        throw falha(razao);
    }
    if (!arquivo.commit())
        throw falha(arquivo.errorString());
}

QStringList RegrasConfigConexao::arquivosExpostos()
{
    QStringList expostos;
    int quantidade = 0;
    const DriverInfo* linhas = tabelaDrivers(&quantidade);
    for (int i = 0; i < quantidade; ++i) {
        for (const QString& sufixo : {QStringLiteral("_DBExpress_conn.txt"), QStringLiteral("_DBExpress2_conn.txt")}) {
            const QFileInfo info(PastaDoExecutavel() + linhas[i].fileStem + sufixo);
            if (!info.exists())
                continue;
            if (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
                expostos << info.filePath();
        }
    }
    return expostos;
}

void RegrasConfigConexao::avisaArquivosExpostos()
{
    for (const QString& arquivo : arquivosExpostos()) {
        escreveLogPrograma(QStringLiteral("Atenção: o arquivo %1 guarda a senha do banco e pode ser lido por outros "
                                          "usuários desta máquina (permissões de grupo ou de outros); "
                                          "deixe-o legível só pelo dono (chmod 600)")
                               .arg(QDir::toNativeSeparators(arquivo)));
    }
}
