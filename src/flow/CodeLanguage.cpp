/*
 * Evaluates an actor's one-line code text in two passes. EvalText rewrites the text, putting the
 * value of each parenthesised group and each rand(a,b) call in its place, and EvalCodeTokens then
 * splits the flat text at spaces into tokens and reduces its operators. Words stand for operators,
 * numbers, common and stage variables, the statuses of the acting actor, its target or the first
 * player, and system values. A token that points at storage can be assigned, clamped to its range.
 * Any error sets g_CodeError, which RunCode clears first and checks last, before it starts the HP
 * and SP gauges for the changes made.
 */
#include "base/Random.h"
#include "flow/CodeLanguage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Log.h"
#include "base/Vector.h"
#include "flow/StatusEngine.h"
#include "records/PlayRecord.h"
#include "stage/Actor.h"
#include "stage/Player.h"
#include "stage/StageScene.h"

// Each table ends with an empty string, where Lookup stops; a word's position in its table is its
// code.
const char* const g_CodeFunctions[] = {"rand", ""};
const char* const g_CodeOperators[] = {"=", "+", "-", "*", "/", "%", ""};
// Levels by operator position: level 0 (*, /, %) is reduced first, then 1 (+, -), then 2 (=), each
// from the left, so "C1 = 2 + 3 * 4" makes 12, then 14, then stores 14 in C1.
const std::int32_t g_CodeOperatorLevels[] = {2, 1, 1, 0, 0, 0};
const char* const g_CodeObjects[] = {"my", "tg", "pl", "sys", ""};
const char* const g_CodeVariablePrefixes[] = {"C", "S", ""};
// The first eight names are a character's own variables; the rest map in order to status numbers
// from 1, so "hp" is status 1 and "sp" status 2.
const char* const g_CodeStatusNames[] = {"v1",    "v2",  "v3",  "v4",   "v5",   "v6",    "v7",   "v8",
                                         "hp",    "sp",  "mhp", "msp",  "cid",  "z",     "mark", "sight",
                                         "power", "imp", "def", "impd", "stop", "getsc", ""};
const char* const g_CodeSystemNames[] = {"time", "scrlx", "scrly", "score", "life", ""};

// Set to 1 by any failure of an evaluation; RunCode clears it before a run and reads it after.
std::int32_t g_CodeError = 0;

namespace {

enum { OP_ASSIGN = 0, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD };
enum { OBJ_MY = 0, OBJ_TG, OBJ_PL, OBJ_SYS };
constexpr int kCharaVariableNames = 8;
// Nesting deeper than any line an author writes; a damaged text stops here instead of
// exhausting the stack.
constexpr int kMaxNesting = 200;
// The splice buffer's size: a longer text is refused rather than reworked at length.
constexpr std::size_t kMaxTextBytes = 5119;

int Lookup(const char* const* table, const std::string& word) {
  for (int i = 0; table[i][0] != '\0'; ++i)
    if (word == table[i]) return i;
  return -1;
}

// atoi, but a number too large for 32 bits stops at the nearest limit.
std::int32_t ReadNumber(const char* p) {
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool bNeg = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  std::int64_t v = 0;
  // Each step caps the magnitude at 2^31, so the int64 never overflows: "-2147483648" reads
  // INT32_MIN exactly, while "99999999999" reads INT32_MAX after the clamp.
  for (; *p >= '0' && *p <= '9'; ++p) v = std::min<std::int64_t>(v * 10 + (*p - '0'), std::int64_t{1} << 31);
  if (bNeg) v = -v;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void Fail() { g_CodeError = 1; }

// The status token of a name of g_CodeStatusNames.
cCodeToken StatusToken(int nName, cActor& owner) {
  // Names 0 to 7 ("v1" to "v8") are the variable status with fields 1 to 8; from name 8 on the
  // status number is the name minus 7.
  const int nStatus = nName < kCharaVariableNames ? STATUS_VARIABLE : nName - kCharaVariableNames + 1;
  cStatusField f;
  GetStatusField(owner, nStatus, nName + 1, f);
  // Only the player has a sight: a character's reads 0, though an assignment still stores it.
  const bool bNoSight = nStatus == STATUS_SIGHT && dynamic_cast<const cPlayer*>(&owner) == nullptr;
  cCodeToken t(bNoSight ? 0 : f.Get(), f.m_pValue, cCodeToken::STATUS);
  // Assign reads width 0 as 1, so a one-wide field is kept here as 0.
  t.m_nWidth = f.m_nWidth == 1 ? 0 : f.m_nWidth;
  t.m_nMin = f.m_nMin;
  t.m_nMax = f.m_nMax;
  switch (nStatus) {
    case STATUS_HP: t.m_nMax = owner.m_Def.m_nMaxHP; break;
    case STATUS_SP: t.m_nMax = owner.m_Def.m_nMaxSP; break;
    case STATUS_MAX_HP:
    case STATUS_MAX_SP: t.m_nMin = 1; break;
    default: break;
  }
  t.m_nStatusName = nName;
  t.m_pOwner = &owner;
  return t;
}

cCodeToken SystemToken(int nIndex) {
  void* p = nullptr;
  switch (nIndex) {
    // Without a running stage the time has no storage, and the token becomes a constant that no
    // assignment writes.
    case SYSVAL_TIME: p = RunningStage() ? &RunningStage()->m_nTimeLeft : nullptr; break;
    case SYSVAL_SCROLL_X: p = &g_Stage.m_nAutoScrollX; break;
    case SYSVAL_SCROLL_Y: p = &g_Stage.m_nAutoScrollY; break;
    case SYSVAL_SCORE: p = &g_PlayRecord.m_nStageScore; break;
    // Index 4 ("life") and any other index read the lives count.
    default: p = &g_PlayRecord.m_nLives; break;
  }
  cCodeToken t(ReadSystemValue(nIndex), p, p ? cCodeToken::SYSTEM : cCodeToken::CONSTANT);
  SystemValueRange(nIndex, t.m_nMin, t.m_nMax);
  // Unlimited lives stay unlimited whatever is assigned.
  if (nIndex == SYSVAL_LIVES && g_PlayRecord.m_nLives == UNLIMITED_LIVES) t.m_nMin = t.m_nMax = UNLIMITED_LIVES;
  t.m_nSystem = nIndex;
  return t;
}

// The token of a word under an object; false (with the error set) when the object is
// the target and there is none.
bool MakeToken(const std::string& word, int nObject, cActor& actor, cCodeToken& t) {
  // Operators are matched before the object is checked, so they never fail for a missing target.
  const int nOp = Lookup(g_CodeOperators, word);
  if (nOp >= 0) {
    t = cCodeToken(0, nullptr, cCodeToken::OPERATOR);
    t.m_nOperator = nOp;
    return true;
  }
  cActor* pOwner = nullptr;
  switch (nObject) {
    case OBJ_MY: pOwner = &actor; break;
    case OBJ_TG: pOwner = actor.m_pTarget; break;
    case OBJ_PL: pOwner = g_Players.empty() ? nullptr : &g_Players[0]; break;
    default: break;
  }
  if (!pOwner && nObject != OBJ_SYS) {
    Fail();
    return false;
  }
  // Any word whose first character is C or S is a variable: "C12" is common variable 12 and "S3"
  // stage variable 3 (a constant 0 without a running stage); with no digits after the letter the
  // index is 0.
  const int nPrefix = Lookup(g_CodeVariablePrefixes, std::string(1, word[0]));
  if (nPrefix >= 0) {
    const int nIndex = ReadNumber(word.c_str() + 1);
    std::int32_t* p = nPrefix == 0 ? &g_PlayRecord.m_CommonVariables[nIndex]
                                   : (RunningStage() ? &RunningStage()->m_StageVariables[nIndex] : nullptr);
    t = cCodeToken(p ? *p : 0, p, p ? cCodeToken::VARIABLE : cCodeToken::CONSTANT);
    return true;
  }
  const int nStatusName = Lookup(g_CodeStatusNames, word);
  if (nStatusName >= 0) {
    // A status of "sys" belongs to no actor: it reads 0 and takes no assignment.
    t = pOwner ? StatusToken(nStatusName, *pOwner) : cCodeToken(0, nullptr, cCodeToken::CONSTANT);
    return true;
  }
  const int nSystem = Lookup(g_CodeSystemNames, word);
  if (nSystem >= 0) {
    t = SystemToken(nSystem);
    return true;
  }
  // Any other word is a number, and ReadNumber gives 0 for one without digits, so an unknown name
  // reads 0.
  t = cCodeToken(ReadNumber(word.c_str()), nullptr, cCodeToken::CONSTANT);
  return true;
}

// "=": the right value clamped into the left token's range and stored in its width.
std::int32_t Assign(const cCodeToken& d, std::int32_t x, cActor& actor) {
  if (!d.m_pValue) return x;  // nothing stored to write to
  // The clamp comes before the store, and the value read back through the field, not x, is the
  // result.
  std::int32_t v = x;
  if (v < d.m_nMin) v = d.m_nMin;
  if (v > d.m_nMax) v = d.m_nMax;
  cStatusField f;
  f.m_pValue = d.m_pValue;
  f.m_nWidth = d.m_nWidth == 0 ? 1 : d.m_nWidth;
  f.Set(v);
  v = f.Get();
  if (d.m_nKind == cCodeToken::STATUS && d.m_pOwner) {
    cActor& owner = *d.m_pOwner;
    const int nStatus =
        d.m_nStatusName < kCharaVariableNames ? STATUS_VARIABLE : d.m_nStatusName - kCharaVariableNames + 1;
    switch (nStatus) {
      case STATUS_HP:
        // Setting the HP of an actor other than the one running the code, with that HP below 1
        // after the store, raises the running stage's m_bStatusChanged.
        if (&owner != &actor && owner.m_nHp < 1 && RunningStage()) RunningStage()->m_bStatusChanged = 1;
        break;
      // After a maximum changes, the current HP or SP is pulled into 1 up to the definition's
      // maximum (at least 1).
      case STATUS_MAX_HP: owner.m_nHp = std::clamp(owner.m_nHp, 1, std::max(1, owner.m_Def.m_nMaxHP)); break;
      case STATUS_MAX_SP: owner.m_nSp = std::clamp(owner.m_nSp, 1, std::max(1, owner.m_Def.m_nMaxSP)); break;
      // Only the status operation recomputes the braking factor from "stop".
      case STATUS_SIGHT: ApplyStatusSideEffect(owner, nStatus); break;
      default: break;
    }
  } else if (d.m_nKind == cCodeToken::SYSTEM && RunningStage()) {
    // A scroll value goes through SetAutoScroll, keeping that axis's on or off state.
    if (d.m_nSystem == SYSVAL_SCROLL_X) SetAutoScroll(0, AutoScrollOn(0), v);
    if (d.m_nSystem == SYSVAL_SCROLL_Y) SetAutoScroll(1, AutoScrollOn(1), v);
  }
  return v;
}

// Index of the ")" closing a group opened before nFrom; npos when there is none.
std::size_t FindClose(const std::string& s, std::size_t nFrom) {
  // nFrom is just past the '(', at depth 0; the first ')' met at depth 0 closes the group: in "(2
  // (3)) x" from 1 the answer is 6.
  int nDepth = 0;
  for (std::size_t j = nFrom; j < s.size(); ++j) {
    if (s[j] == '(') ++nDepth;
    else if (s[j] == ')' && nDepth-- == 0) return j;
  }
  return std::string::npos;
}

// Replaces s[nWord, nAfter) by the decimal text of v: Splice("a (1 2) b", 2, 2, 7) gives "a 2 b".
std::string Splice(const std::string& s, std::size_t nWord, std::int32_t v, std::size_t nAfter) {
  std::string out;
  FormatString(out, "%s%d%s", s.substr(0, nWord).c_str(), v, s.substr(nAfter).c_str());
  return out;
}

// Pass one. w marks the start of the current word, just after the last space. A group or a rand
// call is evaluated recursively and its number spliced in, and scanning resumes at w on the new
// text; at the end the flat text goes to pass two.
std::int32_t EvalText(const std::string& text, cActor& actor, int nDepth) {
  if (nDepth > kMaxNesting) {
    ReportPrintf("code text nested too deeply (%d levels)", nDepth);
    Fail();
    return 0;
  }
  std::string s = text;
  std::size_t w = 0;
  for (std::size_t i = 0;;) {
    if (i >= s.size()) return EvalCodeTokens(s, actor);
    if (s[i] == ' ') {
      w = ++i;
      continue;
    }
    if (s[i] != '(') {
      ++i;
      continue;
    }
    if (i == w) {
      const std::size_t close = FindClose(s, i + 1);
      if (close == std::string::npos) {
        ErrorBoxPrintf("\")\"が見つかりません！");
        Fail();
        return 0;
      }
      // The inside is evaluated as a whole text, so "(C1 = 3) * 2" stores into C1 and goes on with
      // that result times 2.
      const std::int32_t v = EvalText(s.substr(i + 1, close - i - 1), actor, nDepth + 1);
      s = Splice(s, w, v, close + 1);
      i = w;
      continue;
    }
    const std::string name = s.substr(w, i - w);
    // Only "rand" is a function; a '(' right after any other word stays in the text.
    if (Lookup(g_CodeFunctions, name) != 0) {
      ++i;  // not a function: the characters stay for pass two
      continue;
    }
    cVector<std::int32_t> args;
    std::size_t nArg = i + 1, j = i + 1;
    // Arguments split at commas outside inner parentheses; empty ones are skipped, so "rand(1,,6)"
    // still has two.
    for (int nNest = 0;; ++j) {
      if (j >= s.size()) {
        ErrorBoxPrintf("関数 %s で\")\"が見つかりません！", name.c_str());
        Fail();
        return 0;
      }
      const char c = s[j];
      if (c == '(') ++nNest;
      else if (c == ')' && nNest > 0) --nNest;
      else if ((c == ')' || c == ',') && nNest == 0) {
        if (j > nArg) args.push_back(EvalText(s.substr(nArg, j - nArg), actor, nDepth + 1));
        nArg = j + 1;
        if (c == ')') break;
      }
    }
    if (args.Size() != 2) {
      ErrorBoxPrintf("関数 %s の引数が不正です！", name.c_str());
      Fail();
      return 0;
    }
    // The bounds may come in either order, and span is formed in 64 bits: rand(6,1) has lo 1 and
    // span 6, so the value is 1 plus Rand() modulo 6.
    const std::int64_t lo = std::min(args[0], args[1]);
    const std::int64_t span = static_cast<std::int64_t>(std::max(args[0], args[1])) - lo + 1;
    s = Splice(s, w, static_cast<std::int32_t>(lo + Rand() % span), j + 1);
    i = w;
  }
}

}  // namespace

cCodeToken::cCodeToken(std::int32_t nValue, void* pValue, std::int32_t nKind)
    : m_nKind(nKind), m_nValue(nValue), m_pValue(pValue) {}

std::int32_t EvalCodeText(const std::string& text, cActor& actor) {
  // A text over the length limit is refused with the error set before any part of it is evaluated.
  if (text.size() > kMaxTextBytes) {
    ReportPrintf("code text too long (%d bytes)", static_cast<int>(text.size()));
    Fail();
    return 0;
  }
  return EvalText(text, actor, 0);
}

// Pass two, on a text with no groups or calls: split at spaces into tokens, then reduced operator
// by operator.
std::int32_t EvalCodeTokens(const std::string& s, cActor& actor) {
  cVector<cCodeToken> tokens;
  int nObject = OBJ_MY;
  bool bTokenSincePrefix = false;
  std::string word;
  for (std::size_t k = 0;; ++k) {
    const char c = k < s.size() ? s[k] : '\0';
    // A word before a '.' must be an object name unless a token has been made since the last
    // prefix; then it is dropped, so "C1 = 3.5" stores 5.
    if (c == '.') {
      const int nFound = Lookup(g_CodeObjects, word);
      if (nFound >= 0) {
        nObject = nFound;
      } else if (!bTokenSincePrefix) {
        ErrorBoxPrintf("オブジェクト \"%s.\" が認識できません！", word.c_str());
        Fail();
        return 0;
      }
      bTokenSincePrefix = false;
      word.clear();
      continue;
    }
    if (c == ' ' || c == '\0') {
      if (!word.empty()) {
        cCodeToken t;
        if (!MakeToken(word, nObject, actor, t)) return 0;
        tokens.push_back(t);
        bTokenSincePrefix = true;
        // The object applies to one word only: in "tg.hp = hp" the second hp is the acting
        // actor's.
        nObject = OBJ_MY;
        word.clear();
      }
      if (c == '\0') break;
      continue;
    }
    word += c;
  }

  bool bResult = false;
  std::int32_t nResult = 0;
  // Each pass finds the leftmost operator of its level and replaces it and its operands by a
  // constant, until none of that level is left.
  for (int nLevel = 0; nLevel <= 2; ++nLevel) {
    for (;;) {
      int k = 0;
      while (k < tokens.Size() &&
             !(tokens[k].m_nKind == cCodeToken::OPERATOR && g_CodeOperatorLevels[tokens[k].m_nOperator] == nLevel))
        ++k;
      if (k == tokens.Size()) break;
      const cCodeToken left = tokens[k - 1];
      const cCodeToken right = tokens[k + 1];
      const std::int64_t a = left.m_nValue, b = right.m_nValue;
      std::int32_t v = 0;
      switch (tokens[k].m_nOperator) {
        case OP_ADD: v = static_cast<std::int32_t>(a + b); break;
        case OP_SUB: v = static_cast<std::int32_t>(a - b); break;
        case OP_MUL: v = static_cast<std::int32_t>(a * b); break;
        case OP_DIV:
        case OP_MOD:
          if (b == 0) {
            ErrorBoxPrintf("0除算が行われました！(%s)", s.c_str());
            Fail();
            return 0;
          }
          v = static_cast<std::int32_t>(tokens[k].m_nOperator == OP_DIV ? a / b : a % b);
          break;
        // Assignment writes through the left token's storage; a left side that is the result of
        // another operator is a constant, so nothing is stored and the right value is the result.
        default: v = Assign(left, right.m_nValue, actor); break;
      }
      // The operator and its neighbours (those that exist) become the result.
      const int nFirst = std::max(k - 1, 0);
      const int nLast = std::min(k + 1, tokens.Size() - 1);
      tokens.erase(tokens.begin() + nFirst, tokens.begin() + nLast + 1);
      tokens.insert(tokens.begin() + nFirst, cCodeToken(v, nullptr, cCodeToken::CONSTANT));
      bResult = true;
      nResult = v;
    }
  }
  // The value of the last reduction, or else the last token's: "hp" alone gives the HP and "3 4"
  // gives 4.
  if (bResult) return nResult;
  return tokens.empty() ? 0 : tokens.back().m_nValue;
}

int RunCode(const std::string& text, cActor& actor) {
  g_CodeError = 0;
  // HP and SP before the run, so the gauges show the change: HP 30 becoming 25 starts the HP gauge
  // with -5.
  const std::int32_t nHp = actor.m_nHp, nSp = actor.m_nSp;
  EvalCodeText(text, actor);
  // On an error no gauge starts, though any values stored before it stay.
  if (g_CodeError) return 0;
  if (actor.m_nHp != nHp) actor.StartHpGauge(actor.m_nHp - nHp);
  if (actor.m_nSp != nSp) actor.StartSpGauge(actor.m_nSp - nSp);
  return 1;
}
