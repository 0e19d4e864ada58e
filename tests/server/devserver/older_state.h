#pragma once
// SQL that turns a state file of this server back into an older version, for the tests of the
// upgrades of older files: version 3 (before the review desk), then version 2 (before deadlines,
// abandoned and late rounds, and claims that can be judged again); the tests of older versions
// go on from them.
#include <string>

namespace zintra::test {

inline const std::string kBackToVersion3 =
    "ALTER TABLE rounds DROP COLUMN score_max; ALTER TABLE rounds DROP COLUMN think_median; "
    "ALTER TABLE rounds DROP COLUMN scoring_shots; ALTER TABLE rounds DROP COLUMN narrow_shots; "
    "ALTER TABLE rounds DROP COLUMN review; ALTER TABLE rounds DROP COLUMN review_note; "
    "ALTER TABLE rounds DROP COLUMN reviewed; ALTER TABLE rounds DROP COLUMN review_session; "
    "ALTER TABLE rounds DROP COLUMN review_prize; DROP TABLE sheets; ";

// The columns version 3 added, dropped again.
inline const std::string kBackToVersion2 = kBackToVersion3 +
    "ALTER TABLE rounds DROP COLUMN deadline; ALTER TABLE rounds DROP COLUMN closed; "
    "ALTER TABLE rounds DROP COLUMN closed_by; ALTER TABLE rounds DROP COLUMN claim_signature; "
    "ALTER TABLE rounds DROP COLUMN claimed_score; ALTER TABLE rounds DROP COLUMN balance_after; ";

}  // namespace zintra::test
