// JsonLines: the level code's names for the engine's JSON paths and line search (see
// engine/core/JsonRead.h), so a settings reader that rejects a value can report
// "file:line: reason" like the JSON parser does.
#pragma once

#include "engine/core/JsonRead.h"

using engine::JsonLineOf;
using engine::JsonPathPart;
using engine::JsonPathText;
