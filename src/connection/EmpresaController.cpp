#include "connection/EmpresaController.h"

#include "connection/UDataModule.h"
#include "persistence/ClientDataSet.h"
#include "persistence/ComandoSql.h"
#include "persistence/OrvikORM.h"
#include "platform/Erro.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"
#include "schema/ConfiguracaoVO.h"
#include "schema/EmpresaVO.h"

#include <QVariant>

namespace {

QString comCuringa(QString filtro)
{
    filtro.replace(u'*', u'%');
    return filtro;
}

/// A lookup table takes the columns of the result as they come.
void preparaTabela(TClientDataSet& tabela, const TDBXReader& leitor)
{
    if (tabela.Active()) {
        tabela.EmptyDataSet();
        return;
    }
    tabela.FieldDefs.Clear();
    for (int i = 0; i < leitor.ColumnCount(); ++i) {
        const QString nome = leitor.ColumnName(i).toUpper();
        if (tabela.FieldDefs.IndexOf(nome) < 0)
            tabela.FieldDefs.Add(nome, ftString, 250);
    }
    tabela.CreateDataSet();
}

/// Every row of the reader into the table, each column into the field of the same name.
void copiaLinhas(TDBXReader& leitor, TClientDataSet& tabela)
{
    preparaTabela(tabela, leitor);
    while (leitor.Next()) {
        tabela.Append();
        for (int i = 0; i < leitor.ColumnCount(); ++i) {
            TField* campo = tabela.FindField(leitor.ColumnName(i));
            // The first column of a name wins (parametros.id before empresa.id).
            if (campo && campo->IsNull())
                campo->setValue(leitor.Value(i));
        }
        tabela.Post();
    }
}

bool consultaObjetoEmTabela(TSQLConnection& conexao, std::unique_ptr<TVO> sonda, const QString& filtro, int pagina, TClientDataSet& tabela)
{
    try {
        std::unique_ptr<TDBXReader> leitor = TOrvikORM::Consultar(conexao, std::move(sonda), comCuringa(filtro), pagina);
        if (!leitor) {
            if (tabela.Active())
                tabela.EmptyDataSet();
            return false;
        }
        copiaLinhas(*leitor, tabela);
        return true;
    } catch (const std::exception& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de empresa falhou: ") + QString::fromLocal8Bit(erro.what()));
        return false;
    }
}

}  // namespace

bool TEmpresaController::Consulta(const QString& pFiltro, int pPagina, bool pLookup)
{
    return consultaObjetoEmTabela(m_dm.Conexao, std::make_unique<TEmpresaVO>(), pFiltro, pPagina,
                                  pLookup ? m_dm.CDSLookup : m_dm.CDSEmpresa);
}

bool TEmpresaController::ConsultaConfiguracao(const QString& pFiltro, int pPagina, bool pLookup)
{
    return consultaObjetoEmTabela(m_dm.Conexao, std::make_unique<TConfiguracaoVO>(), pFiltro, pPagina,
                                  pLookup ? m_dm.CDSLookup : m_dm.CDSConfiguracao);
}

bool TEmpresaController::ConsultaParametros(const QString& pFiltro, int pPagina, bool pLookup)
{
    try {
        TClientDataSet& tabela = pLookup ? m_dm.CDSLookup : m_dm.CDSParametros;
        std::unique_ptr<TDBXReader> leitor = TOrvikORM::Consultar(
            m_dm.Conexao,
            QStringLiteral(
                "select parametros.id, parametros.id_empresa, parametros.versao_banco, parametros.usa_leitor_cheque, "
                "parametros.numero_empresa, parametros.cor_tela, parametros.Obriga_Data_Nascimento, "
                "parametros.titulo_relatorio,  parametros.obriga_rota, parametros.vender_zerado_nfe, "
                "parametros.atualizacao_automatica,parametros.URL_IBPT, parametros.FRENTE_DE_CAIXA, "
                "parametros.CAMINHO_IMPRESSORA_CODIGO_BARRA,parametros.Balcao, parametros.Filtra_Empresa, "
                "parametros.Diversos, parametros.ORDEM_SERVICO, parametros.celular_sms, parametros.senha, empresa.id, "
                "empresa.razao_social, parametros.TIPO_INTEGRACAO from parametros inner join empresa on "
                "(parametros.id_empresa = empresa.id)"),
            comCuringa(pFiltro), pPagina);
        if (!leitor) {
            if (tabela.Active())
                tabela.EmptyDataSet();
            return false;
        }
        if (pLookup) {
            copiaLinhas(*leitor, tabela);
            return true;
        }
        tabela.EmptyDataSet();
        static const char* const textos[] = {"USA_LEITOR_CHEQUE", "NUMERO_EMPRESA", "COR_TELA", "OBRIGA_DATA_NASCIMENTO",
                                             "TITULO_RELATORIO", "OBRIGA_ROTA", "VENDER_ZERADO_NFE",
                                             "ATUALIZACAO_AUTOMATICA", "URL_IBPT", "BALCAO", "FILTRA_EMPRESA", "DIVERSOS",
                                             "ORDEM_SERVICO", "CELULAR_SMS", "SENHA"};
        static const char* const inteiros[] = {"ID", "VERSAO_BANCO", "FRENTE_DE_CAIXA", "TIPO_INTEGRACAO"};
        while (leitor->Next()) {
            tabela.Append();
            for (const char* coluna : inteiros)
                tabela.FieldByName(QLatin1String(coluna)).setAsInteger(leitor->Value(QLatin1String(coluna)).toInt());
            tabela.FieldByName(QStringLiteral("ID_EMPRESA")).setAsString(leitor->Value(QStringLiteral("ID_EMPRESA")).toString());
            for (const char* coluna : textos)
                tabela.FieldByName(QLatin1String(coluna)).setAsString(leitor->Value(QLatin1String(coluna)).toString());
            tabela.Post();
        }
        return true;
    } catch (const std::exception& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de parâmetros falhou: ") + QString::fromLocal8Bit(erro.what()));
        return false;
    }
}

bool TEmpresaController::ConsultaIdEmpresa(int Empresa)
{
    try {
        ExecutaSql(m_dm.Conexao, QStringLiteral("select ID from EMPRESA where ID=") + QString::number(Empresa))->finish();
        return true;
    } catch (const Erro& erro) {
        escreveLogPrograma(QStringLiteral("Consulta de empresa falhou: ") + erro.mensagem());
        return false;
    }
}

void TEmpresaController::Insere(const TEmpresaVO& empresa)
{
    try {
        const int id = TOrvikORM::Inserir(m_dm.Conexao, empresa);
        Consulta(QStringLiteral("ID=") + QString::number(id), 0, false);
    } catch (const Erro& erro) {
        escreveLogPrograma(erro.mensagem());
        m_dm.Conexao.alerta(QStringLiteral("Ocorreu um erro. Inclusão não realizada."));
    }
}

void TEmpresaController::Altera(const TEmpresaVO& empresa, const QString& pFiltro, int pPagina)
{
    try {
        TOrvikORM::Alterar(m_dm.Conexao, empresa);
        Consulta(pFiltro, pPagina, false);
    } catch (const Erro& erro) {
        escreveLogPrograma(erro.mensagem());
        m_dm.Conexao.alerta(QStringLiteral("Ocorreu um erro. Alteração não realizada."));
    }
}

void TEmpresaController::Exclui(int Id)
{
    try {
        TEmpresaVO empresa;
        empresa.setId(Id);
        TOrvikORM::Excluir(m_dm.Conexao, empresa);
    } catch (const Erro& erro) {
        escreveLogPrograma(erro.mensagem());
        m_dm.Conexao.alerta(QStringLiteral("Ocorreu um erro. Exclusão não Realizada."));
    }
}

std::unique_ptr<TEmpresaVO> TEmpresaController::ConsultaObjeto(const QString& pFiltro)
{
    std::unique_ptr<TDBXReader> leitor = TOrvikORM::Consultar(m_dm.Conexao, std::make_unique<TEmpresaVO>(), comCuringa(pFiltro), 0);
    if (!leitor || !leitor->Next())
        return nullptr;
    auto empresa = std::make_unique<TEmpresaVO>();
    for (const TPropriedade& p : TEmpresaVO::descritor().Propriedades) {
        const QString coluna = p.id() ? p.id()->NameField : p.coluna()->Name;
        const QVariant valor = leitor->Value(coluna);
        if (!valor.isNull())
            p.Escreve(*empresa, valor);
    }
    return empresa;
}

bool TEmpresaController::CargaEmpresa(const QString& pFiltro, int pPagina)
{
    const int servida = textoParaInteiro(m_dm.IdEmpresa).value_or(0);
    QString filtro = QStringLiteral("ID = ") + QString::number(servida);
    if (!pFiltro.isEmpty())
        filtro += QStringLiteral(" and (") + pFiltro + u')';
    return Consulta(filtro, pPagina, false);
}
