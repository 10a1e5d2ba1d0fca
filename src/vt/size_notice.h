#pragma once

#include <string>
#include <vector>

namespace zorb::host {

// The lines of the notice that asks for a larger terminal, for one of rows x cols, each at most
// cols wide and no more lines than rows: the whole sentence, wrapped at its words without ever
// parting the size asked for or the way out; a shorter one where that does not fit; and below 20
// columns, or where nothing else fits, the size alone.
std::vector<std::string> size_notice_lines(int rows, int cols);

}  // namespace zorb::host
