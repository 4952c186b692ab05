// The company context: the served company, its configuration and parameters, the option flags
// and the list of companies, loaded once the store connection answers.
#include "connection/EmpresaController.h"
#include "connection/UDataModule.h"
#include "platform/Erro.h"
#include "session/VigiaChamadas.h"
#include "persistence/Biblioteca.h"
#include "persistence/ClientDataSet.h"
#include "platform/CanalAlertas.h"
#include "platform/LogPrograma.h"
#include "platform/Numeros.h"

namespace {

const TPropriedade* propriedadeDaColuna(const TDescritor& classe, const QString& coluna)
{
    for (const TPropriedade& p : classe.Propriedades) {
        if ((p.id() && p.id()->NameField == coluna) || (p.coluna() && p.coluna()->Name == coluna))
            return &p;
    }
    return nullptr;
}

enum class Como { Inteiro, Flutuante, Texto };

/// Copies the named fields of the table's current row into the object's properties.
void copia(const TClientDataSet& tabela, TVO& objeto, Como como, std::initializer_list<const char*> colunas)
{
    for (const char* nome : colunas) {
        const QString coluna = QLatin1String(nome);
        const TPropriedade* p = propriedadeDaColuna(objeto.Descritor(), coluna);
        TField* campo = tabela.FindField(coluna);
        if (!p || !campo || tabela.IsEmpty())
            continue;
        switch (como) {
        case Como::Inteiro:
            p->Escreve(objeto, campo->AsInteger());
            break;
        case Como::Flutuante:
            p->Escreve(objeto, campo->AsFloat());
            break;
        case Como::Texto:
            p->Escreve(objeto, campo->AsString());
            break;
        }
    }
}

QString texto(const TClientDataSet& tabela, const char* coluna)
{
    TField* campo = tabela.FindField(QLatin1String(coluna));
    return campo && !tabela.IsEmpty() ? campo->AsString() : QString();
}

}  // namespace

namespace {

// Written by the company load only; the rest of the program sees them read-only.
QString opcao9;
QString opcao10;
QString opcao11;

/// The class library's Copy: `quantidade` characters from position `inicio` (counting from
/// 1; below 1 counts as 1), shortened at the end; empty beyond the end or for a count not
/// above 0.
QString copiaTrecho(const QString& texto, int inicio, int quantidade)
{
    if (inicio < 1)
        inicio = 1;
    if (quantidade <= 0 || inicio > texto.size())
        return {};
    return texto.mid(inicio - 1, quantidade);
}

}  // namespace

const QString& DiversosPos9 = opcao9;
const QString& DiversosPos10 = opcao10;
const QString& DiversosPos11 = opcao11;

QString OpcaoDiversos(int inicio, int quantidade)
{
    if (!FDataModule)
        return {};
    return copiaTrecho(FDataModule->Parametros.Diversos(), inicio, quantidade);
}

QString OpcaoOrdemServico(int inicio, int quantidade)
{
    if (!FDataModule)
        return {};
    return copiaTrecho(FDataModule->Parametros.OrdemServico(), inicio, quantidade);
}

// The positions of PARAMETROS.DIVERSOS and ORDEM_SERVICO that the load cuts out besides the three
// flags the stock rules read; kept for the back office, read by nothing here.
QString DiversosPos1, DiversosPos2, DiversosPos6, DiversosPos7, DiversosPos12, DiversosPos13, DiversosPos14,
    DiversosPos15, DiversosPos16, OpcaoZero;
QString OrdemServicoPos1, OrdemServicoPos2, OrdemServicoPos3, OrdemServicoPos4, OrdemServicoPos5, OrdemServicoPos6,
    OrdemServicoPos7;

void TFDataModule::copiaEmpresa()
{
    CDSEmpresa.First();
    Empresa = TEmpresaVO();
    copia(CDSEmpresa, Empresa, Como::Inteiro,
          {"ID", "CODIGO_IBGE_CIDADE", "CODIGO_IBGE_UF", "ID_PLANO", "ID_CONTADOR", "ID_MATRIZ"});
    copia(CDSEmpresa, Empresa, Como::Flutuante,
          {"ALIQUOTA_CREDITO_SN", "DESCONTO_ANTEC_ICMS", "ALIQUOTA_COFINS", "ALIQUOTA_PIS"});
    copia(CDSEmpresa, Empresa, Como::Texto,
          {"RAZAO_SOCIAL", "NOME_FANTASIA", "CNPJ", "INSCRICAO_ESTADUAL", "FONE", "CEP", "LOGRADOURO", "NUMERO",
           "COMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CRT", "CONTATO", "SINTEGRA", "TIPO_REGIME", "CAMINHO_LOGO",
           "DATA_CADASTRO", "MES_INVENTARIO", "DATA_ESTOQUE", "DATA_INICIO_ATIVIDADES", "INDICADOR_ATIV_SPED", "EMAIL",
           "INSCRICAO_JUNTA_COMERCIAL", "DATA_INSC_JUNTA_COMERCIAL", "CPF", "DATA_FIM", "DATA_INI", "VALIDADE"});
}

void TFDataModule::copiaConfiguracao()
{
    CDSConfiguracao.Last();
    Configuracao = TConfiguracaoVO();
    copia(CDSConfiguracao, Configuracao, Como::Texto,
          {"NUMEROCERTIFICADO", "ESPECIE_VOLUME", "MARCA_VOLUME", "DADOS_ADCIONAIS_NFE", "FORMAEMISSAONFE",
           "DATAENTRADACONTINGENCIA", "SERVIDORSMTP", "USUARIO", "SENHA", "REQUERAUTENTICACAO", "CONTAEMAILPADRAO",
           "MENSAGEMPADRAO", "NUMERONFESCAN", "ULTIMO_NSU", "USASSL", "DANFE_TIPO", "SERVIDORFTP", "USUARIOFTP",
           "SENHAFTP", "PASTA_PEDIDOFTP", "FORMATO_IMPRESSAO_DANFE_NFCE", "SERIE_NFCE", "TOKEN_NFCE", "ASSINCRONO",
           "RNTRC_ANTT", "UFDESTINONFE", "VISUALIZARMENSAGEMNFE"});
    Configuracao.setDadosAdcionaisNfe(Configuracao.DadosAdcionaisNfe().trimmed());
    Configuracao.setPathsalvarnfe(texto(CDSConfiguracao, "PATHSALVARNFE").replace(u'-', u'\\'));
    Configuracao.setPathlogomarca(texto(CDSConfiguracao, "PATHLOGOMARCA").replace(u'-', u'\\'));
    copia(CDSConfiguracao, Configuracao, Como::Flutuante, {"TAXA_MULTA", "TAXA_JUROS"});
    copia(CDSConfiguracao, Configuracao, Como::Inteiro, {"FRACAO_DUPLICATA_NFE", "PADRAO_CALCULO", "VERSAO_XML"});
    const auto inteiroDoTexto = [this](const char* coluna, int padrao) {
        return textoParaInteiro(texto(CDSConfiguracao, coluna)).value_or(padrao);
    };
    Configuracao.setQuantidadeviasnfe(inteiroDoTexto("QUANTIDADEVIASNFE", 0));
    Configuracao.setPortasmtp(inteiroDoTexto("PORTASMTP", 0));
    Configuracao.setPortaftp(inteiroDoTexto("PORTAFTP", 0));
    Configuracao.setNumeroNfce(inteiroDoTexto("NUMERO_NFCE", 0));
    Configuracao.setNumeroHomologacaoNfce(inteiroDoTexto("NUMERO_HOMOLOGACAO_NFCE", 0));
    Configuracao.setNumeroMdfe(inteiroDoTexto("NUMERO_MDFE", 1));
    Configuracao.setSerieMdfe(inteiroDoTexto("SERIE_MDFE", 0));
    Configuracao.setNumeroCte(inteiroDoTexto("NUMERO_CTE", 1));
    Configuracao.setSerieCte(inteiroDoTexto("SERIE_CTE", 0));
    const QString ambiente = texto(CDSConfiguracao, "AMBIENTEDESTINONFE");
    Configuracao.setAmbientedestinonfe(ambiente == u"PRODUCAO" || ambiente == u"HOMOLOGACAO" ? ambiente : QString());
}

void TFDataModule::copiaParametros()
{
    CDSParametros.Last();
    Parametros = TParametrosVO();
    copia(CDSParametros, Parametros, Como::Inteiro, {"VERSAO_BANCO", "FRENTE_DE_CAIXA"});
    copia(CDSParametros, Parametros, Como::Texto,
          {"NUMERO_EMPRESA", "USA_LEITOR_CHEQUE", "COR_TELA", "OBRIGA_DATA_NASCIMENTO", "VENDER_ZERADO_NFE",
           "ATUALIZACAO_AUTOMATICA", "URL_IBPT", "FILTRA_EMPRESA", "DIVERSOS", "ORDEM_SERVICO"});

    opcao9 = OpcaoDiversos(9, 1);
    opcao10 = OpcaoDiversos(10, 1);
    opcao11 = OpcaoDiversos(11, 1);
    DiversosPos1 = OpcaoDiversos(1, 1);
    DiversosPos2 = OpcaoDiversos(2, 4);
    DiversosPos6 = OpcaoDiversos(6, 1);
    DiversosPos7 = OpcaoDiversos(7, 2);
    DiversosPos12 = OpcaoDiversos(12, 1);
    DiversosPos13 = OpcaoDiversos(13, 1);
    DiversosPos14 = OpcaoDiversos(14, 1);
    DiversosPos15 = OpcaoDiversos(15, 1);
    DiversosPos16 = OpcaoDiversos(16, 1);
    OpcaoZero = QStringLiteral("0");
    QString* const ordemServico[] = {&OrdemServicoPos1, &OrdemServicoPos2, &OrdemServicoPos3, &OrdemServicoPos4,
                                     &OrdemServicoPos5, &OrdemServicoPos6, &OrdemServicoPos7};
    for (int i = 0; i < 7; ++i)
        *ordemServico[i] = OpcaoOrdemServico(i + 1, 1);
}

void TFDataModule::CarregaConfiguracoesEmpresa()
{
    MontaDataSetDoVO(CDSConfiguracao, TConfiguracaoVO::descritor());
    MontaDataSetDoVO(CDSParametros, TParametrosVO::descritor());
    MontaDataSetDoVO(CDSEmpresa, TEmpresaVO::descritor());

    EmpresaCarregada = false;
    VigiaChamada vigia(Conexao.banco().driver());
    TEmpresaController empresas(*this);
    // The identifier comes from "Conexao.ini": only a whole number can name a company, and a
    // text that is none is a typing error to be told as such, not a company that is missing.
    const std::optional<int> codigo = textoParaInteiro(IdEmpresa);
    if (!codigo) {
        Empresa = TEmpresaVO();
        avisaContexto(QStringLiteral("O código da empresa \"%1\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não é um número: "
                                     "escreva o número da empresa (o ID da tabela EMPRESA); nenhum arquivo será importado")
                          .arg(IdEmpresa),
                      true);
        return;
    }
    const int servida = *codigo;
    const bool consultou = empresas.Consulta(QStringLiteral("ID = ") + QString::number(servida), 0, false);
    copiaEmpresa();

    if (!consultou) {
        avisaContexto(QStringLiteral("Dados da empresa não carregados: o banco não respondeu"), false);
        return;
    }
    if (servida <= 0 || CDSEmpresa.IsEmpty() || Empresa.Id() != servida) {
        // Watching the folder of company 0 would never import anything, and silently.
        avisaContexto(QStringLiteral("A empresa \"%1\" de Conexao.ini (EMPRESA_UNICA/CODEMPRESA) não existe no banco: "
                                     "nenhum arquivo será importado")
                          .arg(IdEmpresa),
                      true);
        return;
    }

    const QString daEmpresa = QStringLiteral("ID_EMPRESA = ") + QString::number(Empresa.Id());
    const bool configuracaoLida = empresas.ConsultaConfiguracao(daEmpresa, 0, false);
    copiaConfiguracao();
    const bool parametrosLidos = empresas.ConsultaParametros(daEmpresa, 0, false);
    copiaParametros();

    empresas.Consulta(QStringLiteral("ID > 0"), 0, false);
    ListaDeEmpresas.clear();
    for (CDSEmpresa.First(); !CDSEmpresa.Eof(); CDSEmpresa.Next())
        ListaDeEmpresas << CDSEmpresa.FieldByName(QStringLiteral("ID")).AsString();

    if (!configuracaoLida || !parametrosLidos) {
        // The option flags would read as off: the location and colour/size stock rules would
        // silently not run.
        avisaContexto(QStringLiteral("%1 da empresa %2 não carregados: nenhum arquivo será importado até que o banco "
                                     "responda")
                          .arg(configuracaoLida ? QStringLiteral("Parâmetros") : QStringLiteral("Configuração e parâmetros"))
                          .arg(servida),
                      false);
        return;
    }
    EmpresaCarregada = true;
    m_destinoCarregado = destinoDaConexao();
    m_ultimoAvisoEmpresa.clear();
    escreveLogPrograma(QStringLiteral("Empresa %1: %2").arg(Empresa.Id()).arg(Empresa.RazaoSocial()));
}

void TFDataModule::avisaContexto(const QString& texto, bool alerta)
{
    // Tried again at every tick: said once until something changes.
    if (texto == m_ultimoAvisoEmpresa)
        return;
    m_ultimoAvisoEmpresa = texto;
    if (alerta)
        CanalAlertas::envia(texto);
    else
        escreveLogPrograma(texto);
}
