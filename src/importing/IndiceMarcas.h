#pragma once

class TSQLConnection;

namespace marcas {

/// Makes sure INTEGRACAO_PDV has an index that starts with IDENTIFICA, creating one (and saying
/// so in the program log) when none does. Every file picked up looks its delivery mark up by
/// IDENTIFICA, and the marks of a pass stay until its end: without the index each lookup scans
/// the table, and a pass over thousands of files slows down file by file. A store that refuses
/// the index (no rights) still imports: the refusal goes to the program log and nothing stops.
void garanteIndice(TSQLConnection& conexao);

}  // namespace marcas
