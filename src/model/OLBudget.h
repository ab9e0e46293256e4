#pragma once

class OLEintrag;

// Events posted on NotificationCenter::defaultCenter() when saving a stopped record takes a level's
// budget from 5 % or more left to less than 5 % left. The object is the record; the user information
// holds the level under the key "OLAuftraggeber", "OLAuftrag" or "OLAufgabe".
inline constexpr char OLAuftraggeberBudgetUnter05Notification[] = "OLAuftraggeberBudgetUnter05Notification";
inline constexpr char OLAuftragBudgetUnter05Notification[] = "OLAuftragBudgetUnter05Notification";
inline constexpr char OLAufgabeBudgetUnter05Notification[] = "OLAufgabeBudgetUnter05Notification";

// The level of a record whose budget an icon shows: the client of the record's job, the job, the task.
enum class BudgetEbene { auftraggeber, auftrag, aufgabe };

// The state of a budget icon, which the views turn into a colour: normal without a budget, red below
// 50 % left, yellow from 50 % to below 75 %, green from 75 %.
enum class BudgetIconColor { normal, rot, gelb, gruen };

BudgetIconColor budgetIconColor(const OLEintrag *eintrag, BudgetEbene ebene);
