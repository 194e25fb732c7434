// Variables and the binary operators.
#include "script/QenScriptUnit.h"

namespace qen {

// Globals are the record's array, locals the current cursor's block. Numbers
// outside them (globals up to 0x5FFF, locals up to 0x1FFF are encodable) have
// no storage: writing them would run over the rest of the save record.
int32_t* QENScript::GlobalSlot(uint16_t number) {
    return number < kGlobalCount ? &globals()[number] : nullptr;
}

int32_t* QENScript::LocalSlot(uint16_t number) {
    if (number >= kLocalCount || currentCursor == nullptr || currentCursor->locals == nullptr) return nullptr;
    return &currentCursor->locals[number];
}

int32_t QENScript::ReadVariable(uint16_t ref) {
    VariableRef v{ref};
    int32_t* slot = nullptr;
    switch (v.kind()) {
    case VariableRef::Kind::SystemValue: return ReadSystemValue(ref);
    case VariableRef::Kind::Local: slot = LocalSlot(v.index()); break;
    case VariableRef::Kind::Global: slot = GlobalSlot(v.index()); break;
    }
    return slot ? *slot : 0;
}

int32_t QENScript::StoreVariable(uint16_t ref, int32_t value) {
    VariableRef v{ref};
    int32_t* slot = nullptr;
    switch (v.kind()) {
    case VariableRef::Kind::SystemValue:
        return v.writableSystemValue() ? WriteSystemValue(ref, value) : 0;
    case VariableRef::Kind::Local: slot = LocalSlot(v.index()); break;
    case VariableRef::Kind::Global: slot = GlobalSlot(v.index()); break;
    }
    if (slot) *slot = value;
    return 0;
}

// Arithmetic runs on unsigned 32-bit words, which wrap the way the original
// 32-bit machine did, and converts back; the two quotients that do not fit
// (INT32_MIN by -1) give what that machine's wrap gives: INT32_MIN and 0.
int32_t QENScript::ApplyOperator(int32_t a, int32_t op, int32_t b) {
    const uint32_t ua = uint32_t(a), ub = uint32_t(b);
    switch (op) {
    case kOpAdd: return int32_t(ua + ub);
    case kOpSub: return int32_t(ua - ub);
    case kOpMul: return int32_t(ua * ub);
    case kOpDiv:
        if (b == 0) return a;
        if (b == -1) return int32_t(0u - ua);
        return a / b;
    case kOpMod:
        if (b == 0) return a;
        if (b == -1) return 0;
        return a % b;
    case kOpAnd: return a & b;
    case kOpOr: return a | b;
    case kOpXor: return a ^ b;
    case kOpAndNot: return a & ~b;
    case kOpShl: return int32_t(ua << (ub & 31));
    case kOpShr: return a >> (b & 31);  // arithmetic: the sign bit is copied in
    case kOpTestBits: return (a & b) != 0;
    case kOpLogicalOr: return a != 0 || b != 0;
    case kOpEq: return a == b;
    case kOpNe: return a != b;
    case kOpLt: return a < b;
    case kOpLe: return a <= b;
    case kOpGt: return a > b;
    case kOpGe: return a >= b;
    default: return a;
    }
}

}  // namespace qen
