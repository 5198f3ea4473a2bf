#pragma once

// Number of parallel workers of every encoder stage and the base of every ring size: the host's
// ideal thread count, or 4 when the host cannot tell. Computed once, on first use.
int EncoderThreadCount();

// Replaces the computed count for encoders opened afterwards (benchmarks and tests that compare
// thread counts); 0 or less goes back to the host's count.
void SetEncoderThreadCount(int count);
