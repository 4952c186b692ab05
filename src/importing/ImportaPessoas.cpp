// The people load: person situations, the person found or created by document number, and
// the person's addresses.
#include "session/TSQLConnection.h"
#include "importing/ImportaController.h"
#include "importing/InsercoesAgrupadas.h"
#include "importing/LayoutsCadastro.h"
#include "importing/LeituraArquivo.h"
#include "importing/RegistroLiteral.h"
#include "persistence/Biblioteca.h"
#include "session/VigiaChamadas.h"
#include "persistence/ComandoSql.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"
#include "schema/PessoaEnderecoVO.h"
#include "schema/PessoaVO.h"

#include <vector>

namespace {

const QString kBarra = QStringLiteral("|");

bool existe(TSQLConnection& conexao, const QString& sql, int id, const QString& oque)
{
    try {
        return ExisteLinha(conexao, sql, {{QStringLiteral(":pID"), id}});
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de %1 falhou: %2").arg(oque, erro.mensagem()));
        return false;
    }
}

/// The PESSOA layout with a leading key and its optional whole numbers read as 0 when absent.
const TLayout& layoutCliente()
{
    static const TLayout layout = [] {
        std::vector<TCampo> campos = layoutPessoa().campos();
        for (TCampo& campo : campos) {
            const QLatin1String coluna(campo.coluna);
            if (coluna == QLatin1String("ID_SITUACAO_PESSOA") || coluna == QLatin1String("CONTRIBUINTE_ICMS") ||
                coluna == QLatin1String("ID_TABELA") || coluna == QLatin1String("ID_VENDEDOR") ||
                coluna == QLatin1String("ID_PAIS"))
                campo.padrao = 0;
        }
        return TLayout(TPessoaVO::descritor(), std::move(campos));
    }();
    return layout;
}

}  // namespace

ResultadoImportacao TImportaController::GravarCargaPessoas(ContextoArquivo& arquivo)
{
    TSQLConnection& conexao = arquivo.conexao();
    bool temRegistroPessoa = false;
    std::unique_ptr<TPessoaVO> pessoa = std::make_unique<TPessoaVO>();
    std::vector<std::unique_ptr<TPessoaEnderecoVO>> enderecos;

    const auto gravaPessoaEEnderecos = [&] {
        if (!temRegistroPessoa) {
            // A file of situations only: nobody to write, and addresses without an owner.
            if (!enderecos.empty())
                arquivo.GravaLogImportacao(
                    QStringLiteral("Arquivo de clientes sem registro PESSOA: %1 endereço(s) sem pessoa não importado(s)")
                        .arg(enderecos.size()));
            return;
        }
        if (!pessoa)
            throw Erro(QStringLiteral("O registro PESSOA do arquivo falhou: nenhuma pessoa a gravar"));
        if (pessoa->Id() > 0)
            TOrvikORM::Alterar(conexao, *pessoa);
        else
            pessoa->setId(TOrvikORM::Inserir(conexao, *pessoa));
        std::vector<const TVO*> novos;
        for (const auto& endereco : enderecos) {
            if (!endereco)
                throw Erro(QStringLiteral("Um registro PESSOA_ENDERECO do arquivo falhou"));
            endereco->setIdPessoa(pessoa->Id());
            novos.push_back(endereco.get());
        }
        InsercoesAgrupadas::insereJuntas(conexao, novos);
    };

    return LeArquivoIntercambio(arquivo,
                                {{QStringLiteral("SITUACAO_CLI"), [&](QString&) { GravaSituacaoPessoa(arquivo); }},
                                 {QStringLiteral("PESSOA"),
                                  [&](QString& tupla) {
                                      temRegistroPessoa = true;
                                      pessoa = PreecheObjetoPessoa(arquivo, tupla);
                                  }},
                                 {QStringLiteral("PESSOA_ENDERECO"),
                                  [&](QString& tupla) { enderecos.push_back(PreecheObjetoEndereco(arquivo, tupla)); }}},
                                gravaPessoaEEnderecos);
}

std::unique_ptr<TPessoaVO> TImportaController::PreecheObjetoPessoa(ContextoArquivo& arquivo, QString& Tupla)
{
    try {
        auto pessoa = std::make_unique<TPessoaVO>();
        layoutPessoa().preenche(*pessoa, Tupla);
        pessoa->setId(VerificaEinserePessoa(arquivo, pessoa->CpfCnpj(), pessoa->Nome(), QStringLiteral("1")));
        return pessoa;
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Registro PESSOA não importado"), erro.mensagem());
        return nullptr;
    }
}

std::unique_ptr<TPessoaEnderecoVO> TImportaController::PreecheObjetoEndereco(ContextoArquivo& arquivo, QString& Tupla)
{
    try {
        auto endereco = std::make_unique<TPessoaEnderecoVO>();
        layoutPessoaEndereco().preenche(*endereco, Tupla);
        endereco->setId(0);  // the database gives each address its own key
        return endereco;
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Registro PESSOA_ENDERECO não importado"), erro.mensagem());
        return nullptr;
    }
}

void TImportaController::GravaSituacaoPessoa(ContextoArquivo& arquivo)
{
    QString& linha = arquivo.LinhaAtual;
    try {
        const QString campoId = ExtraiCampo(kBarra, linha);
        const std::optional<int> id = textoParaInteiro(campoId);
        if (!id)
            throw Erro(QStringLiteral("SITUACAO_CLI: \"%1\" não é um número inteiro").arg(campoId));
        const QVariant nome = valorDeLiteralSql(ExtraiCampo(kBarra, linha));
        const QVariant descricao = valorDeLiteralSql(ExtraiCampo(kBarra, linha));
        gravaPorId(arquivo.conexao(), QStringLiteral("SITUACAO_PESSOA"), *id,
                   {{QStringLiteral("NOME"), nome}, {QStringLiteral("DESCRICAO"), descricao}},
                   [&arquivo](int id) { return ConsultaIdSituacaoPessoa(arquivo, id); });
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Registro SITUACAO_CLI não importado"), erro.mensagem());
    }
}

int TImportaController::VerificaEinserePessoa(ContextoArquivo& arquivo, const QString& CpfCnpj, const QString& Nome,
                                              const QString& idEmpresa)
{
    TSQLConnection& conexao = arquivo.conexao();
    try {
        const auto consulta = ExecutaSql(conexao, QStringLiteral("select ID from PESSOA where (CPF_CNPJ = :pCpf) "),
                                         {{QStringLiteral(":pCpf"), CpfCnpj}});
        if (proximaLinha(*consulta)) {
            const int id = consulta->value(0).toInt();
            consulta->finish();
            return id;
        }
        consulta->finish();
        TPessoaVO pessoa;
        pessoa.setNome(Nome);
        pessoa.setCpfCnpj(CpfCnpj);
        pessoa.setObservacao(QStringLiteral("Cliente Cadastrado na Loja: ") + idEmpresa);
        return TOrvikORM::Inserir(conexao, pessoa);
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Pessoa do documento \"%1\" não encontrada nem criada: %2").arg(CpfCnpj, erro.mensagem()));
        return 0;
    }
}

bool TImportaController::ConsultaIdPessoa(ContextoArquivo& arquivo, int Id)
{
    return existe(arquivo.conexao(), QStringLiteral("select ID from PESSOA where (ID = :pID) "), Id, QStringLiteral("pessoa"));
}

bool TImportaController::ConsultaIdSituacaoPessoa(ContextoArquivo& arquivo, int Id)
{
    return existe(arquivo.conexao(), QStringLiteral("select ID from SITUACAO_PESSOA where (ID = :pID) "), Id, QStringLiteral("situação"));
}

bool TImportaController::ConsultaIdEndereco(ContextoArquivo& arquivo, int Id)
{
    return existe(arquivo.conexao(), QStringLiteral("select ID from PESSOA_ENDERECO where (ID = :pID) "), Id, QStringLiteral("endereço"));
}

void TImportaController::GravaCargaCliente(ContextoArquivo& arquivo, QString Tupla)
{
    try {
        const QString campoChave = ExtraiCampo(kBarra, Tupla);
        const int chave = textoParaInteiro(campoChave).value_or(0);
        TPessoaVO pessoa;
        layoutCliente().preenche(pessoa, Tupla);
        if (ConsultaIdPessoa(arquivo, chave))
            TOrvikORM::Alterar(arquivo.conexao(), pessoa);
        else
            TOrvikORM::InserirComId(arquivo.conexao(), pessoa, chave);
    } catch (const Erro& erro) {
        arquivo.recusaRegistro(QStringLiteral("Cliente não importado"), erro.mensagem());
    }
}
