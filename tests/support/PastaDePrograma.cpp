#include "support/PastaDePrograma.h"

#include "platform/PastaExecutavel.h"
#include "platform/Windows1252.h"

#include <QFile>

#include <stdexcept>

PastaDePrograma::PastaDePrograma()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    DefinePastaDoExecutavel(m_dir.path());
}

PastaDePrograma::~PastaDePrograma()
{
    DefinePastaDoExecutavel(QString());
}

QString PastaDePrograma::caminho() const
{
    return m_dir.path() + u'/';
}

void PastaDePrograma::escreve(const QString& nome, const QStringList& linhas) const
{
    QFile arquivo(caminho() + nome);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + arquivo.fileName().toStdString());
    for (const QString& linha : linhas)
        arquivo.write(codificaWindows1252(linha) + "\r\n");
}

void PastaDePrograma::escreveConexaoIni(const QString& bdBalcao, const QString& codEmpresa) const
{
    QStringList linhas{QStringLiteral("[SGBD]"), QStringLiteral("BDBalcao=") + bdBalcao};
    if (!codEmpresa.isEmpty())
        linhas << QStringLiteral("[EMPRESA_UNICA]") << QStringLiteral("CODEMPRESA=") + codEmpresa;
    escreve(QStringLiteral("Conexao.ini"), linhas);
}
