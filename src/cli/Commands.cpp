/*
 * Joins every group's commands into one list, in the group order that the program's help follows.
 */
#include "cli/Commands.h"

namespace Commands {

std::vector<Command> all()
{
    std::vector<Command> commands;
    for (std::vector<Command> group : {hierarchy(), records(), timing(), lists(), reports(), backups(),
             imports(), settings(), synchronisation()})
        for (Command &command : group)
            commands.push_back(std::move(command));
    return commands;
}

} // namespace Commands
