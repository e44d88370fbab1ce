// Writes a message data file: header, line table, entry index, texts.
#pragma once
#include "mkdata/bytes.h"
#include "mkdata/tables.h"

namespace qmtool {

Bytes mes_write(const std::vector<MesEntry>& entries);

}  // namespace qmtool
