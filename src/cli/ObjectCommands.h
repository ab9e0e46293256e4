/*
 * Builds the set, duplicate and delete commands for any object kind T from the traits in Noun<T>:
 * its word, operand name, summaries, attribute kind and its resolve, duplicate and remove
 * functions. Each command hands its work to writingOn, which resolves the first operand inside
 * CommandSupport::writing and then runs a command-specific action on that object; the text the
 * action returns is what the command prints.
 */
#pragma once

#include "cli/CliFailure.h"
#include "cli/Command.h"
#include "cli/CommandSupport.h"
#include "cli/Nouns.h"

// The commands every kind of object has, written once: set, duplicate and delete of the object the
// first operand names, and the frame of any writing command on such an object.
namespace ObjectCommands {

template <class T> QStringList words(const char *verb)
{
    // The command's words are the noun's word followed by the verb.
    return {QString::fromLatin1(Noun<T>::word), QString::fromLatin1(verb)};
}

// A writing command on the object the first operand names; `act` gives what the command prints.
template <class T, class Act> Status writingOn(const Invocation &invocation, Act act)
{
    return CommandSupport::writing(
        invocation, [&](ObjectContext &context, const EntityResolver &resolver) -> Result<QString> {
            // A failed lookup returns its error before act runs, so every action can rely on a
            // resolved object.
            Result<T *> object = Noun<T>::resolve(resolver, CommandSupport::operand(invocation, 0));
            if (!object)
                return object.error();
            return act(*object.value(), context, resolver);
        });
}

template <class T> Command set()
{
    constexpr AttributeChanges::Kind kind = Noun<T>::attributes;
    return {words<T>("set"), QString::fromLatin1(Noun<T>::operand), Noun<T>::summaries[Set],
        AttributeChanges::options(kind, kind == AttributeChanges::Kind::Level), 1, 1,
        [](Invocation &invocation) -> Status {
            // The options are parsed and checked before CommandSupport::writing is entered, so a
            // bad value or a call with no changes fails before any write begins.
            Result<AttributeChanges> changes = AttributeChanges::fromArguments(invocation.arguments, kind);
            if (!changes)
                return changes.error();
            if (changes->empty())
                return CliFailure::usage(CliFailure::text("CLI_ERROR_NOTHING_TO_CHANGE"));
            return writingOn<T>(
                invocation, [&](T &object, ObjectContext &, const EntityResolver &) -> Result<QString> {
                    // On success the action returns an empty text, so set prints nothing.
                    if (Status applied = changes->applyTo(object); !applied)
                        return applied.error();
                    return QString();
                });
        }};
}

template <class T> Command duplicate()
{
    return {words<T>("duplicate"), QString::fromLatin1(Noun<T>::operand), Noun<T>::summaries[Duplicate], {},
        1, 1, [](Invocation &invocation) -> Status {
            return writingOn<T>(invocation, [](T &object, ObjectContext &context, const EntityResolver &) {
                return CommandSupport::identifierLine(Noun<T>::duplicate(object, context));
            });
        }};
}

template <class T> Command remove()
{
    // delete is a C++ keyword, so the factory is named remove while the command word stays delete.
    return {words<T>("delete"), QString::fromLatin1(Noun<T>::operand), Noun<T>::summaries[Delete], {}, 1, 1,
        [](Invocation &invocation) -> Status {
            return writingOn<T>(invocation, [](T &object, ObjectContext &context, const EntityResolver &) {
                return CommandSupport::nothingPrinted(Noun<T>::remove(object, context));
            });
        }};
}

} // namespace ObjectCommands
