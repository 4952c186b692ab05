#pragma once

#include <QIcon>
#include <QPixmap>

/// The program's pictures, drawn at run time (no image files to ship or lose).
namespace Imagens {

/// The main window's background: 580 x 280, two stores exchanging files over the chain's
/// database, with a light panel at the bottom for the status texts.
QPixmap fundoPrincipal();

/// The setup dialog's logo: a database with a plug, 96 x 224.
QPixmap logoConfiguracao();

/// The pictures of the two server kinds in the setup dialog, 64 x 64.
QPixmap bancoMySQL();
QPixmap bancoFirebird();

/// The program's icon (window and tray): two arrows around a database.
QIcon iconeAplicacao();

/// What the tray icon must make noticed.
enum class Selo { Nenhum, Pausado, Falhando };
/// The program's icon greyed under a badge: red with "!" when failing, amber with "||" when the
/// passes are paused; the plain icon for `Selo::Nenhum`.
QIcon iconeBandeja(Selo selo);

}  // namespace Imagens
