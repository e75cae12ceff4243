#pragma once
// State-variable filter (trapezoidal form): stays stable while its cutoff is swept per sample.
class Svf {
  public:
    struct Out {
        double low, band, high;
    };
    void Set(double cutoffHz, double q);
    Out Process(double x);

  private:
    double m_a1 = 0, m_a2 = 0, m_a3 = 0, m_k = 1;
    double m_ic1 = 0, m_ic2 = 0;
};
