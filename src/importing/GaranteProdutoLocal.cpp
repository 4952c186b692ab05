#include "importing/GaranteProdutoLocal.h"

#include "session/TransacaoDoArquivo.h"
#include "session/TSQLConnection.h"
#include "session/VigiaChamadas.h"
#include "persistence/Biblioteca.h"
#include "persistence/ClientDataSet.h"
#include "persistence/ComandoSql.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"
#include "schema/ProdutoLocalVO.h"

#include <QSqlRecord>

#include <exception>

namespace {

/// Loads into `tabela` the PRODUTO_LOCAL rows of the five keys (values bound, never pasted).
void carregaLinhas(TSQLConnection& conexao, TClientDataSet& tabela, const TProdutoLocalVO& chaves)
{
    const auto consulta = ExecutaSql(
        conexao,
        QStringLiteral("select * from PRODUTO_LOCAL where ID_EMPRESA = :pIdEmpresa and ID_LOCAL = :pIdLocal and "
                       "ID_PRODUTO = :pIdProduto and ID_TAMANHO = :pIdTamanho and ID_COR = :pIdCor"),
        {{QStringLiteral(":pIdEmpresa"), chaves.IdEmpresa()},
         {QStringLiteral(":pIdLocal"), chaves.IdLocal()},
         {QStringLiteral(":pIdProduto"), chaves.IdProduto()},
         {QStringLiteral(":pIdTamanho"), chaves.IdTamanho()},
         {QStringLiteral(":pIdCor"), chaves.IdCor()}});
    const QSqlRecord colunas = consulta->record();  // once: the Firebird driver asks the catalogue each time
    while (proximaLinha(*consulta)) {
        tabela.Append();
        for (int i = 0; i < colunas.count(); ++i) {
            if (TField* campo = tabela.FindField(colunas.fieldName(i).toUpper()))
                campo->setValue(consulta->value(i));
        }
        tabela.Post();
    }
    consulta->finish();
}

}  // namespace

bool GaranteProdutoLocal(TSQLConnection& conexao, const TProdutoLocalVO& produtoLocal)
{
    QString classeDoErro;
    QString mensagem;
    try {
        // An in-memory table of its own, rebuilt at each call as the class library's routine did.
        TClientDataSet tabela(QStringLiteral("CDSProdutoLocal"));
        MontaDataSetDoVO(tabela, TProdutoLocalVO::descritor());
        carregaLinhas(conexao, tabela, produtoLocal);
        if (tabela.RecordCount() > 0)
            return false;

        TProdutoLocalVO novo;
        novo.setIdLocal(produtoLocal.IdLocal());
        novo.setIdEmpresa(produtoLocal.IdEmpresa());
        novo.setIdProduto(produtoLocal.IdProduto());
        novo.setIdTamanho(produtoLocal.IdTamanho());
        novo.setIdCor(produtoLocal.IdCor());
        TOrvikORM::Inserir(conexao, novo);
        return true;
    } catch (const Erro& erro) {
        classeDoErro = QStringLiteral("EDatabaseError");
        mensagem = erro.mensagem();
    } catch (const FalhaDoArquivo& erro) {
        classeDoErro = QStringLiteral("EDatabaseError");
        mensagem = erro.mensagem();
    } catch (const std::exception& erro) {
        classeDoErro = QStringLiteral("Exception");
        mensagem = QString::fromLocal8Bit(erro.what());
    }
    conexao.alerta(QStringLiteral("Erro na Verifica e Insere Produto Local, dentro da Biblioteca = ") + classeDoErro);
    conexao.alerta(QStringLiteral("Erro ao verificar o cadastro por Local, produto, tamanho,cor = ") + mensagem);
    // Inside a file the location row is part of its stock move: the file fails whole.
    if (conexao.transacaoArquivo())
        falhaDoArquivo(conexao, QStringLiteral("Linha de estoque por local não garantida: ") + mensagem);
    return false;
}
