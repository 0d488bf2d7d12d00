// A stand-in for libVeltrano with the entry points the data window binds;
// VELTRANO_STUB_INCOMPLETE leaves out a required one.
extern "C" {
__attribute__((visibility("default"))) int Veltrano_i32GetNumberOfCaptions() { return 0; }
__attribute__((visibility("default"))) void Veltrano_vGetCaption() {}
__attribute__((visibility("default"))) void Veltrano_vGetValue() {}
#ifndef VELTRANO_STUB_INCOMPLETE
__attribute__((visibility("default"))) void Veltrano_vInit() {}
#endif
}
