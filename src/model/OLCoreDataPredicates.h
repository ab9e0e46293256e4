#pragma once

#include "store/predicate/Predicate.h"
#include "util/Timestamp.h"

#include <QString>

#include <optional>

class ManagedObject;

// The predicates with which lists of clients, jobs, tasks and records are narrowed: by a filter
// object, by a period, by the names chosen in filter dropdowns, by the archived and the marked flag.
// No result (std::nullopt) means no restriction.
//
// A filter object is any object; the builders ask it for filterAuftraggeber, filterAuftrag,
// filterAufgabe, filterText, filterZeitraumVon and filterZeitraumBis, and use what is present.
class OLCoreDataPredicates {
public:
    OLCoreDataPredicates() = delete;

    static std::optional<Predicate> predicateFuerAuftraggeberMitFilter(
        const ManagedObject *filter, bool versteckeArchivierteObjekte);
    static std::optional<Predicate> predicateFuerAuftraegeMitFilter(
        const ManagedObject *filter, bool versteckeArchivierteObjekte);
    static std::optional<Predicate> predicateFuerAufgabeMitFilter(
        const ManagedObject *filter, bool versteckeArchivierteObjekte);
    static std::optional<Predicate> predicateFuerEintraegeMitFilter(
        const ManagedObject *filter, bool versteckeArchivierteObjekte);

    // Records of the period: from <= start <= to, and running or stopped no later than `to`.
    static Predicate predicateFuerFilterZeitraumVon(Timestamp filterZeitraumVon, Timestamp filterZeitraumBis,
        bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    // The records filter of `filter` and a start in the range; the stop time is not tested.
    static Predicate predicateFuerKalenderStartDate(Timestamp kalenderStartDate, Timestamp kalenderBisDate,
        const ManagedObject *filter, bool versteckeArchivierteObjekte);
    // Records that start on the day of `tag` (any instant of it).
    static Predicate predicateFuerEintraegeDesTages(Timestamp tag, bool versteckeArchivierteObjekte);

    static Predicate predicateFuerAuftraggeberNameIst(
        const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static Predicate predicateFuerAufgabeAuftraggeberNameIst(
        const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static Predicate predicateFuerAufgabeAuftragNameIst(
        const QString &auftragName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static Predicate predicateFuerAufgabeAuftragNameIst(
        const QString &auftragName, bool versteckeArchivierteObjekte);

    // A name is given when present, even when it is the empty text; with no name at all there is no
    // restriction, whatever the flags. A record's client is its job's client, and for a record
    // without a job the client it was filed under (`auftraggeber`).
    static std::optional<Predicate> predicateFuerAufgabenAuftraggeberNameIst(
        const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
        bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static std::optional<Predicate> predicateFuerEintraegeAuftraggeberNameIst(
        const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
        const std::optional<QString> &aufgabeName, bool versteckeArchivierteObjekte,
        bool zeigeNurMarkierteObjekte);

    // The same choices by equal names: the formats above with "==[cd]" in place of "contains[cd]",
    // so that choosing "Acme" leaves "Acme Corp" out while clients of equal names (ignoring case
    // and accents) count as one choice. For the names chosen in the views' dropdowns and on the
    // command line; the builders above keep containment for whoever searches by a part of a name.
    static Predicate predicateFuerAuftraggeberNameGleich(
        const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static Predicate predicateFuerAufgabeAuftraggeberNameGleich(
        const QString &auftraggeberName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static Predicate predicateFuerAufgabeAuftragNameGleich(
        const QString &auftragName, bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static std::optional<Predicate> predicateFuerAufgabenAuftraggeberNameGleich(
        const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
        bool versteckeArchivierteObjekte, bool zeigeNurMarkierteObjekte);
    static std::optional<Predicate> predicateFuerEintraegeAuftraggeberNameGleich(
        const std::optional<QString> &auftraggeberName, const std::optional<QString> &auftragName,
        const std::optional<QString> &aufgabeName, bool versteckeArchivierteObjekte,
        bool zeigeNurMarkierteObjekte);
};
