#pragma once

#include <QString>

/// Turns a path written the Windows way (the exchange root stored in the database, or a path
/// built from it by concatenation) into a path of this machine. '\' and '/' both separate
/// components; each component is matched against the existing entries of its folder without
/// regard to case, as Windows would, preferring an exact match. From the first component
/// that does not exist on, the rest is kept as written (so the result can name a file or
/// folder still to be created). A trailing separator is kept.
///
/// Only for paths that come from settings. A file name taken from a folder listing is never
/// passed through here: a '\' inside such a name is an ordinary character.
QString resolveCaminhoWindows(const QString& caminho);
