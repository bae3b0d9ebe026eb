#pragma once
#include <QStringList>

namespace core {

// The names of the functions on the calling thread's stack, innermost first, starting `skip`
// frames above the caller of this function. A function whose name the program does not export
// shows as its module and offset ("gloamhold+0x1a2b").
QStringList call_stack(int skip = 0, int max_depth = 64);

}  // namespace core
