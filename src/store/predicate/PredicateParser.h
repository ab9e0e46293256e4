#pragma once

#include "store/Value.h"
#include "store/predicate/PredicateNode.h"
#include "util/Result.h"

#include <QString>

#include <vector>

struct ParsedPredicate {
    PredicateNodePointer root;
    // OR outside every parenthesis: the text needs parentheses before it is ANDed with another.
    bool topLevelDisjunction = false;
};

// Reads a predicate format text once. Each %@ takes the next argument as a value of the tree, so an
// argument is never read as part of the text.
//
//   predicate  := conjunction { (OR | "||") conjunction }
//   conjunction:= negation { (AND | "&&") negation }
//   negation   := (NOT | "!") negation | "(" predicate ")" | comparison
//   comparison := operand ("==" | "=" | "!=" | "<>" | "<" | "<=" | "=<" | ">" | ">=" | "=>") operand
//               | operand CONTAINS ["[c]" | "[d]" | "[cd]"] operand
//               | operand ("==" | "=") ("[c]" | "[d]" | "[cd]") operand
//   operand    := key.path | self | %@ | nil | YES | NO | TRUE | FALSE | number | "text" | 'text'
//
// Keywords are case-insensitive.
Result<ParsedPredicate> parsePredicateFormat(const QString &format, const std::vector<Value> &arguments);
