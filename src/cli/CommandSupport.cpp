#include "cli/CommandSupport.h"

#include "cli/CliFailure.h"

namespace CommandSupport {

Result<QString> required(const Invocation &invocation, const QString &option)
{
    if (std::optional<QString> value = invocation.arguments.value(option))
        return *value;
    return CliFailure::usage(CliFailure::text("CLI_ERROR_OPTION_REQUIRED", {option}));
}

} // namespace CommandSupport
