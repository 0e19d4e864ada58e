#pragma once
// SQL that turns a state file of this server back into one of version 3 (before the review
// desk), for the tests of the upgrades of older files; the tests of older versions go on from it.
#include <string>

namespace zintra::test {

inline const std::string kBackToVersion3 =
    "ALTER TABLE rounds DROP COLUMN score_max; ALTER TABLE rounds DROP COLUMN think_median; "
    "ALTER TABLE rounds DROP COLUMN scoring_shots; ALTER TABLE rounds DROP COLUMN narrow_shots; "
    "ALTER TABLE rounds DROP COLUMN review; ALTER TABLE rounds DROP COLUMN review_note; "
    "ALTER TABLE rounds DROP COLUMN reviewed; ALTER TABLE rounds DROP COLUMN review_session; "
    "ALTER TABLE rounds DROP COLUMN review_prize; DROP TABLE sheets; ";

}  // namespace zintra::test
