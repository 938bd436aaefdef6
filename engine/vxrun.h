// The script engine: everything other units use.
#pragma once

#include "engine/commands.h"
#include "engine/defheader.h"
#include "engine/errors.h"
#include "engine/expr.h"
#include "engine/program.h"
#include "engine/run.h"
#include "engine/statements.h"
#include "engine/tokens.h"
#include "engine/vars.h"
