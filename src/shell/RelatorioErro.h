#pragma once

#include <QString>

#include <exception>

class QWidget;

/// The application's default error report: what happens to an error that nothing else handled.
/// With a display, a message box with the error's text and the application title as caption;
/// without one, the program log. Either way the text also goes to the program log.
void relataErro(const QString& texto, QWidget* pai = nullptr);

/// The readable text of an error: the message of an `Erro`, the `what()` of anything else.
QString textoDoErro(const std::exception& erro);
