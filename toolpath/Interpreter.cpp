#include "toolpath/Interpreter.h"

#include "toolpath/InterpreterCore.h"

namespace vardel::toolpath {

class Interpreter::Impl : public InterpreterCore {
public:
    using InterpreterCore::InterpreterCore;
};

Interpreter::Interpreter(NcSource& source, InterpreterOptions options)
    : impl_(std::make_unique<Impl>(source, options)) {}
Interpreter::~Interpreter() = default;
RunStatus Interpreter::Run(std::uint64_t blocks) {
    return impl_->Run(blocks);
}
bool Interpreter::Finished() const {
    return impl_->Finished();
}
void Interpreter::Edited(std::size_t position, std::size_t removed, std::size_t inserted,
                         std::int64_t linesAdded) {
    impl_->Edited(position, removed, inserted, linesAdded);
}
void Interpreter::Restart() {
    impl_->Restart();
}
const ToolPath& Interpreter::Path() const {
    return impl_->Path();
}
const SegmentedArray<Warning>& Interpreter::Warnings() const {
    return impl_->Warnings();
}
const SegmentedArray<Hole>& Interpreter::Holes() const {
    return impl_->Holes();
}
std::size_t Interpreter::Offset() const {
    return impl_->Offset();
}
LengthUnit Interpreter::Units() const {
    return impl_->MillimetresPerUnit() == 1.0 ? LengthUnit::Millimetres : LengthUnit::Inches;
}
std::uint64_t Interpreter::BlocksExecuted() const {
    return impl_->BlocksExecuted();
}
std::size_t Interpreter::Checkpoints() const {
    return impl_->Checkpoints();
}
bool Interpreter::IsLathe() const {
    return impl_->Lathe();
}
bool Interpreter::DiameterMode() const {
    return impl_->Diameter();
}

} // namespace vardel::toolpath
