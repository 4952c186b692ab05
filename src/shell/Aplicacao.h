#pragma once

#include <QApplication>
#include <QCoreApplication>

/// The application object with a display: an error that escapes an event handler reaches the
/// default error report (a box titled with the application title) and the program goes on.
class AplicacaoComTela : public QApplication {
    Q_OBJECT
public:
    AplicacaoComTela(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;
};

/// The application object without a display: the same, with the program log as the report.
class AplicacaoSemTela : public QCoreApplication {
    Q_OBJECT
public:
    AplicacaoSemTela(int& argc, char** argv);
    bool notify(QObject* destino, QEvent* evento) override;
};
