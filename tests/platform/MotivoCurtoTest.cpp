// Short reasons for the window, the tray and the setup dialog.
#include "platform/MotivoCurto.h"

#include "support/Impressao.h"

#include <gtest/gtest.h>

namespace {

TEST(MotivoCurtoTest, KeepsTheDriversMessageAndDropsWrappingAndStatement)
{
    const struct {
        const char* caso;
        QString texto;
        QString esperado;
    } casos[] = {
        {"a refused write: the wrapping and the statement go",
         QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : \n\nMensagem : Duplicate entry "
                        "'5' for key 'PRIMARY' QMYSQL: Unable to execute statement [insert into PESSOA (ID, NOME) values "
                        "(:ID, :NOME)]"),
         QStringLiteral("Duplicate entry '5' for key 'PRIMARY' QMYSQL: Unable to execute statement")},
        {"a connection that did not open: the driver's words",
         QStringLiteral("Não foi possível conectar ao banco MySQL (loja): Can't connect to server on '127.0.0.1' (111) "
                        "QMYSQL: Unable to connect"),
         QStringLiteral("Can't connect to server on '127.0.0.1' (111) QMYSQL: Unable to connect")},
        {"lines folded", QStringLiteral("Erro na Baixa do Estoque =\n  EAccessViolation\r\n"),
         QStringLiteral("Erro na Baixa do Estoque = EAccessViolation")},
        {"a bracket that is no statement stays", QStringLiteral("arquivo [lote 3] recusado"),
         QStringLiteral("arquivo [lote 3] recusado")},
        {"only a wrapping: the text as it is",
         QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo : "),
         QStringLiteral("Ocorreu um erro na gravação. Favor informar a mensagem abaixo :")},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(motivoCurto(caso.texto), caso.esperado) << caso.caso;
}

TEST(MotivoCurtoTest, ALongReasonIsCutWithAnEllipsis)
{
    const QString longo = QString(300, u'x');
    const QString curto = motivoCurto(longo, 140);
    EXPECT_EQ(curto.size(), 140);
    EXPECT_EQ(curto.back(), QChar(0x2026));
    EXPECT_EQ(motivoCurto(QString(140, u'y'), 140), QString(140, u'y'));
}

}  // namespace
