#pragma once

#include "cli/AttributeChanges.h"
#include "cli/EntityResolver.h"
#include "model/OLAufgabe.h"
#include "model/OLAuftrag.h"
#include "model/OLAuftraggeber.h"
#include "model/OLEintrag.h"
#include "store/ObjectContext.h"

#include <QString>

#include <string_view>

// What the commands need to know of the four kinds of object they work on: the word that names the
// kind on the command line, the operand that names one, the help of its commands, how an operand
// finds one, which attribute options it takes, and the model's own operations to duplicate and
// delete it. Jobs and tasks also name their parent: the option, how it is found, and the link and
// the move of the model.
template <class T> struct Noun;

// The help summaries of add, set, duplicate, move and delete, in this order.
enum Verb { Add, Set, Duplicate, Move, Delete };

inline const QString clientOption = QStringLiteral("--client");
inline const QString jobOption = QStringLiteral("--job");
inline const QString taskOption = QStringLiteral("--task");

template <> struct Noun<OLAuftraggeber> {
    static constexpr const char *word = "client";
    static constexpr const char *operand = "REF";
    static constexpr std::string_view summaries[] = {"CLI_HELP_CLIENT_ADD", "CLI_HELP_CLIENT_SET",
        "CLI_HELP_CLIENT_DUPLICATE", "", "CLI_HELP_CLIENT_DELETE"};
    static constexpr AttributeChanges::Kind attributes = AttributeChanges::Kind::Level;
    static Result<OLAuftraggeber *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.client(reference);
    }
    static Result<OLAuftraggeber *> duplicate(OLAuftraggeber &client, ObjectContext &context)
    {
        return client.duplizieren(context);
    }
    static Status remove(OLAuftraggeber &client, ObjectContext &context) { return client.loeschen(context); }
};

template <> struct Noun<OLAuftrag> {
    static constexpr const char *word = "job";
    static constexpr const char *operand = "REF";
    static constexpr std::string_view summaries[] = {"CLI_HELP_JOB_ADD", "CLI_HELP_JOB_SET",
        "CLI_HELP_JOB_DUPLICATE", "CLI_HELP_JOB_MOVE", "CLI_HELP_JOB_DELETE"};
    static constexpr AttributeChanges::Kind attributes = AttributeChanges::Kind::Level;
    static Result<OLAuftrag *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.job(reference);
    }
    static Result<OLAuftrag *> duplicate(OLAuftrag &job, ObjectContext &context)
    {
        return job.duplizieren(context);
    }
    static Status remove(OLAuftrag &job, ObjectContext &context) { return job.loeschen(context); }

    using Parent = OLAuftraggeber;
    static inline const QString &parentOption = clientOption;
    static constexpr std::string_view parentHelpKey = "CLI_OPTION_PARENT_CLIENT";
    static void link(OLAuftrag &job, OLAuftraggeber *client) { job.setAuftraggeber(client); }
    static Status move(OLAuftrag &job, OLAuftraggeber *client)
    {
        return job.setGewaehlterAuftraggeber(client);
    }
};

template <> struct Noun<OLAufgabe> {
    static constexpr const char *word = "task";
    static constexpr const char *operand = "REF";
    static constexpr std::string_view summaries[] = {"CLI_HELP_TASK_ADD", "CLI_HELP_TASK_SET",
        "CLI_HELP_TASK_DUPLICATE", "CLI_HELP_TASK_MOVE", "CLI_HELP_TASK_DELETE"};
    static constexpr AttributeChanges::Kind attributes = AttributeChanges::Kind::Level;
    static Result<OLAufgabe *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.task(reference);
    }
    static Result<OLAufgabe *> duplicate(OLAufgabe &task, ObjectContext &context)
    {
        return task.duplizieren(context);
    }
    static Status remove(OLAufgabe &task, ObjectContext &context) { return task.loeschen(context); }

    using Parent = OLAuftrag;
    static inline const QString &parentOption = jobOption;
    static constexpr std::string_view parentHelpKey = "CLI_OPTION_PARENT_JOB";
    static void link(OLAufgabe &task, OLAuftrag *job) { task.setAuftrag(job); }
    static Status move(OLAufgabe &task, OLAuftrag *job) { return task.setGewaehlterAuftrag(job); }
};

template <> struct Noun<OLEintrag> {
    static constexpr const char *word = "record";
    static constexpr const char *operand = "ID"; // records have no name
    static constexpr std::string_view summaries[] = {"CLI_HELP_RECORD_ADD", "CLI_HELP_RECORD_SET",
        "CLI_HELP_RECORD_DUPLICATE", "CLI_HELP_RECORD_MOVE", "CLI_HELP_RECORD_DELETE"};
    static constexpr AttributeChanges::Kind attributes = AttributeChanges::Kind::Record;
    static Result<OLEintrag *> resolve(const EntityResolver &resolver, const QString &reference)
    {
        return resolver.record(reference);
    }
    static Result<OLEintrag *> duplicate(OLEintrag &record, ObjectContext &context)
    {
        return OLEintrag::dupliziereEintrag(&record, false, context);
    }
    // As the records list deletes: out of the context, saved with the command.
    static Status remove(OLEintrag &record, ObjectContext &context)
    {
        context.deleteObject(&record);
        return success();
    }
};
