#pragma once

#include "cli/Command.h"

#include <vector>

// The commands of the program, grouped by what they work on. The program lists them in this order.
namespace Commands {

std::vector<Command> hierarchy(); // client, job, task
std::vector<Command> records(); // record
std::vector<Command> timing(); // start, stop, toggle
Command url();
std::vector<Command> lists(); // list, show
std::vector<Command> reports(); // totals, export, invoice-url
std::vector<Command> backups(); // backup, restore
std::vector<Command> imports(); // import
std::vector<Command> settings(); // settings
std::vector<Command> synchronisation(); // sync

std::vector<Command> all();

} // namespace Commands
