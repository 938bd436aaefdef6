// The parser of the definition source language. It reads a whole source
// (and the files it includes) into statements; names are resolved later by
// the compiler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/vxdef/ast.h"
#include "tools/vxdef/diag.h"

namespace vxdef {

// Reads a source file by the name an INCLUDE line gives (already joined to
// the including file's folder); false when it cannot be read, and then the
// text may hold the reason.
using SourceReader = std::function<bool(const std::string& path, std::string& text)>;

std::vector<Stmt> Parse(const std::string& file, const std::string& text,
                        const SourceReader& reader, Diagnostics& diag);

}  // namespace vxdef
