#pragma once

#include <span>
#include <string_view>

class JsonWriter;
class ManagedObject;
class QTextStream;

// How clients, jobs, tasks and records appear on the command line: every key of PropertyKeys for
// `show` and `list --json`, and for the `list` table a few columns of the model's text forms, as the
// application's lists show them.
namespace ObjectOutput {

void json(JsonWriter &writer, const ManagedObject &object);
void showText(QTextStream &out, const ManagedObject &object);
void table(QTextStream &out, std::string_view entityName, std::span<ManagedObject *const> objects);

} // namespace ObjectOutput
