// The fixed run sequence of Vantor, from opening its files to closing them.
// Every step runs once, in order; a failure stops the process through
// `fail` (status 1). Returns after a complete run (status 0 for main).
//
// The phases below are the sequence in order, for programs, benchmarks and
// tests that run part of it or add steps between its phases.
#pragma once

namespace vantor {

void main_sequence();

void start_run();               // permanent files, banner, date line, defaults
void read_input();              // component numbering, input, run header, basis file
void derive_basis_tables();     // shell and AO ranges, electrons, distances, math tables
void normalise_basis();         // contractions, AO norms, AO and moment labels
void one_electron_integrals();  // spin-orbit, overlap and multipole integrals
void end_run();                 // closing date line, files closed (scratch deleted)

}  // namespace vantor
